// The chart viewer's window on Windows (chart_window.h): the Win32 API and GDI only. The
// window keeps the picture as a 32-bit surface of its client area's size, filled as on
// Linux (fillScaled) and painted 1:1 with SetDIBitsToDevice, so GDI never scales a pixel.
// The process tells the system it knows its pixels (DPI aware): a desktop at 150 % does
// not stretch the window's picture.
//
// An anonymous pipe cannot be waited on beside a window's messages: a thread of its own
// reads each command whole and hands it to the window's thread, which does it between
// its messages and lets the reader go on. The program's end ends the reader and so the
// process. Windows tells a window nothing like a broken display connection: a display
// lost under the viewer ends it, and the program sees the viewer end.
#include "viewer/chart_window.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace samples::viewer {
namespace {

constexpr wchar_t ClassName[] = L"samples_chart_viewer";

HANDLE commands = nullptr;  // standard input
HANDLE reports = nullptr;   // standard output; none: the reports go nowhere

HWND window = nullptr;
SIZE plannedOuter = {0, 0};  // the window's size at its scale, frame and caption included
bool shown = false;
bool opened = false;

// The client area's picture, top-down, one 32-bit pixel each (blue, green, red, unused).
std::vector<std::uint32_t> surface;
int surfaceWidth = 0, surfaceHeight = 0;

// The command the reader hands over, and the two signals of the hand-over.
Command pending;
HANDLE commandReady = nullptr;
HANDLE commandTaken = nullptr;

bool handleGiven(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

void writeError(const std::string& line) {
  const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (handleGiven(errors))
    ::WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A desktop the user sees: a service's window station has none.
bool desktopVisible() {
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  if (!::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   &needed))
    return true;  // not told: the window will say
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool outOfMemory(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
         error == ERROR_NO_SYSTEM_RESOURCES;
}

// The surface made again at the client area's size, and filled.
void fillSurface() {
  RECT client{};
  ::GetClientRect(window, &client);
  surfaceWidth = std::max<int>(0, client.right - client.left);
  surfaceHeight = std::max<int>(0, client.bottom - client.top);
  surface.assign(static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight),
                 0);
  if (surface.empty()) return;
  const std::uint8_t black[4] = {0, 0, 0, 0};
  const std::uint8_t white[4] = {255, 255, 255, 0};
  fillScaled(reinterpret_cast<std::uint8_t*>(surface.data()), surfaceWidth, surfaceHeight,
             static_cast<std::ptrdiff_t>(surfaceWidth) * 4, 4, black, white);
}

void paint() {
  PAINTSTRUCT ps;
  const HDC dc = ::BeginPaint(window, &ps);
  if (dc != nullptr && !surface.empty()) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = surfaceWidth;
    info.bmiHeader.biHeight = -surfaceHeight;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(surfaceWidth),
                        static_cast<DWORD>(surfaceHeight), 0, 0, 0,
                        static_cast<UINT>(surfaceHeight), surface.data(), &info, DIB_RGB_COLORS);
  }
  ::EndPaint(window, &ps);
}

// The outer rectangle of a window whose client area is width x height at (0, 0).
RECT outerRect(int width, int height) {
  RECT r = {0, 0, width, height};
  ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return r;
}

SIZE outerSize(int width, int height) {
  const RECT r = outerRect(width, height);
  return {r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK windowEvents(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (hwnd == window) {
        paint();
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      if (hwnd == window && opened) {
        fillSurface();
        ::InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_GETMINMAXINFO: {
      // The window at its scale may be larger than the screen with its frame: the
      // system would cut it to the screen's size otherwise.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE least = outerSize(PictureWidth / 4, PictureHeight / 4);
      limits->ptMinTrackSize = {least.cx, least.cy};
      limits->ptMaxTrackSize.x = std::max<LONG>(limits->ptMaxTrackSize.x, plannedOuter.cx);
      limits->ptMaxTrackSize.y = std::max<LONG>(limits->ptMaxTrackSize.y, plannedOuter.cy);
      return 0;
    }
    case WM_KEYDOWN:
      // Enter and the keypad's Enter alike; a held key's repeats are not new presses.
      if (wParam == VK_RETURN && (lParam & (1L << 30)) == 0) reportEnded();
      return 0;
    case WM_CLOSE:
      reportEnded();  // the window stays until the program ends
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::wstring wide(const char* text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 0) return L"";
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, w.data(), n);
  w.resize(static_cast<std::size_t>(n - 1));
  return w;
}

DWORD WINAPI readCommands(void*) {
  for (;;) {
    readNextCommand(&pending);
    ::SetEvent(commandReady);
    ::WaitForSingleObject(commandTaken, INFINITE);
  }
}

}  // namespace

void prepareProcess() {
  ::SetProcessDPIAware();
  commands = ::GetStdHandle(STD_INPUT_HANDLE);
  reports = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // Without its standard input the viewer has no commands at all: it refuses at once.
  if (!handleGiven(commands)) {
    writeError("chart_viewer: standard input: closed when the program started (error 6)\n");
    std::_Exit(6);
  }
}

void readCommand(void* bytes, std::size_t n) {
  char* p = static_cast<char*>(bytes);
  while (n > 0) {
    DWORD got = 0;
    const DWORD ask = n > 0x10000 ? 0x10000 : static_cast<DWORD>(n);
    if (!::ReadFile(commands, p, ask, &got, nullptr) || got == 0) std::_Exit(0);
    p += got;
    n -= got;
  }
}

void writeReport(const void* bytes, std::size_t n) {
  if (!handleGiven(reports)) return;
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    DWORD written = 0;
    if (!::WriteFile(reports, p, static_cast<DWORD>(n), &written, nullptr) || written == 0)
      std::_Exit(0);  // the program is gone
    p += written;
    n -= written;
  }
}

// The window is made here, hidden: that a window can be made is what a display is on
// Windows (wine without an X display refuses it).
void detectDisplay() {
  if (!desktopVisible()) fail(ScreenError::NoDisplay);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowEvents;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName;
  if (::RegisterClassExW(&wc) == 0)
    fail(outOfMemory(::GetLastError()) ? ScreenError::NoMemory : ScreenError::NoDisplay);
  window = ::CreateWindowExW(0, ClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             PictureWidth, PictureHeight, nullptr, nullptr, wc.hInstance, nullptr);
  if (window == nullptr)
    fail(outOfMemory(::GetLastError()) ? ScreenError::NoMemory : ScreenError::NoDisplay);
}

void openWindow(const char* title) {
  const HDC screen = ::GetDC(nullptr);
  const int depth =
      screen != nullptr ? ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) : 32;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  if (depth < 15) fail(ScreenError::NoColours);
  RECT usable{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &usable, 0))
    usable = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  const int usableWidth = usable.right - usable.left, usableHeight = usable.bottom - usable.top;
  const int scale = windowScale(usableWidth, usableHeight);
  if (scale == 0) fail(ScreenError::ScreenTooSmall);
  // Centred; where the frame and caption do not fit too, they go off the area, never the
  // picture.
  const int width = PictureWidth * scale, height = PictureHeight * scale;
  const RECT outer = outerRect(width, height);
  plannedOuter = {outer.right - outer.left, outer.bottom - outer.top};
  const auto clientAt = [](int start, int room, int client, int outerStart, int outerLength) {
    const int centred = start + (room - outerLength) / 2 - outerStart;
    return std::max(start, std::min(centred, start + room - client));
  };
  const int x = clientAt(usable.left, usableWidth, width, outer.left, plannedOuter.cx) + outer.left;
  const int y = clientAt(usable.top, usableHeight, height, outer.top, plannedOuter.cy) + outer.top;
  ::SetWindowTextW(window, wide(title).c_str());
  if (!::SetWindowPos(window, nullptr, x, y, plannedOuter.cx, plannedOuter.cy,
                      SWP_NOZORDER | SWP_NOACTIVATE))
    fail(outOfMemory(::GetLastError()) ? ScreenError::NoMemory : ScreenError::NoWindow);
  opened = true;
  fillSurface();
  if (surface.empty()) fail(ScreenError::NoWindow);
}

bool windowOpen() { return opened; }

void copyFrame() {
  fillSurface();
  if (!shown) return;
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
}

void showWindow() {
  if (shown) return;
  shown = true;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::SetForegroundWindow(window);
  ::UpdateWindow(window);
}

void serve() {
  commandReady = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  commandTaken = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (commandReady == nullptr || commandTaken == nullptr ||
      ::CreateThread(nullptr, 0, readCommands, nullptr, 0, nullptr) == nullptr)
    fail(ScreenError::NoMemory);
  for (;;) {
    const DWORD woken =
        ::MsgWaitForMultipleObjectsEx(1, &commandReady, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0) {
      obey(pending);
      ::SetEvent(commandTaken);
    }
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace samples::viewer
