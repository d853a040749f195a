// The chart viewer's window on Linux (chart_window.h): SDL on X11 or Wayland. The viewer
// alone loads SDL and the display libraries; the video driver is built in, nothing is
// loaded from the current directory.
//
// No renderer, no texture, no OpenGL: the frame is copied by hand into the window's own
// surface at a whole-number scale, each row twice (the mode's pixels are tall), centred
// on black. Everything slow (starting the video subsystem, creating the window, taking
// its surface) happens while the window is still hidden, so that showing it is only a
// map and one copy.
//
// A display that does not answer simply holds this process: the program gives up on it
// by its own clock and ends it. A broken connection ends it with the report Lost.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "viewer/chart_window.h"

// Last: their macros (None, Bool, Status) would clash with the names above; SDL_syswm.h
// brings Xlib too.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace samples::viewer {
namespace {

constexpr int Commands = 0;  // standard input
constexpr int Reports = 1;   // standard output

SDL_Window* window = nullptr;
bool shown = false;

// Xlib calls this when the connection breaks, and ends the process if it returns; a
// write and _exit are all it needs.
int onDisplayLost(Display*) {
  const char lost = Lost;
  [[maybe_unused]] const ssize_t w = ::write(Reports, &lost, 1);
  _exit(0);
}

// A protocol error (on a window that another client destroyed, say) never ends the
// chart: it is only shown.
int onProtocolError(Display*, XErrorEvent*) { return 0; }

// Xlib's handlers are the process's, not a connection's: set before SDL connects, and
// again after, in case SDL set its own.
void installDisplayHandlers() {
  XSetIOErrorHandler(onDisplayLost);
  XSetErrorHandler(onProtocolError);
}

// Descriptors 0, 1 and 2 closed at start each get /dev/null, as in the suite's programs,
// so that the display connection never takes one of their numbers (to be read as the
// commands, or written as the reports). Without its standard input the viewer has no
// commands at all: it refuses at once, as does a descriptor that cannot be held.
void holdStandardDescriptors() {
  static const char* const Names[3] = {"standard input", "standard output", "standard error"};
  int refused = -1;
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDWR);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
    if (refused < 0 && (fd == 0 || held < 0)) refused = fd;
  }
  if (refused < 0) return;
  const std::string line = std::string("chart_viewer: ") + Names[refused] +
                           ": closed when the program started (error 6)\n";
  [[maybe_unused]] const ssize_t w = ::write(2, line.data(), line.size());
  _exit(6);
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != 0;
}

// x11 and wayland only, those whose display the environment names; a user who sets
// SDL_VIDEODRIVER to wayland gets it first.
std::string displayDrivers() {
  const bool x11 = named("DISPLAY"), wayland = named("WAYLAND_DISPLAY");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (x11 && wayland)
    return asked != nullptr && std::string(asked) == "wayland" ? "wayland,x11" : "x11,wayland";
  return x11 ? "x11" : wayland ? "wayland" : "";
}

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// SDL reports its own allocation failures in these words.
bool outOfMemory() { return std::strstr(SDL_GetError(), "Out of memory") != nullptr; }

// Whether SDL found no video driver because the display libraries it loads at run time
// do not fit in memory (under an address-space limit, say): SDL then says only that the
// driver is not available, so the loader is asked itself.
bool displayLibrariesOutOfMemory() {
  for (const char* library : {"libX11.so.6", "libXext.so.6", "libwayland-client.so.0"}) {
    if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL)) {
      dlclose(handle);
      continue;
    }
    const char* why = dlerror();
    if (why != nullptr && (std::strstr(why, "failed to map segment") != nullptr ||
                           std::strstr(why, "Cannot allocate memory") != nullptr))
      return true;
  }
  return false;
}

// Whether the process is short of descriptors: SDL then says only that the display is
// not available. The display connection and the libraries it loads take a few.
bool descriptorsShort() {
  constexpr int DescriptorsNeeded = 4;
  int taken[DescriptorsNeeded];
  int n = 0;
  bool shortOf = false;
  for (; n < DescriptorsNeeded; ++n) {
    taken[n] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (taken[n] < 0) {
      shortOf = errno == EMFILE || errno == ENFILE;
      break;
    }
  }
  while (n > 0) ::close(taken[--n]);
  return shortOf;
}

void detect() {
  // The program's Ctrl-C, never an SDL quit event; this process ends with its input.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Real displays only: otherwise SDL falls back to an invisible off-screen driver. Only
  // the drivers whose display the environment names are tried, so that a desktop-less
  // run fails quietly instead of letting a display library complain on standard error.
  const std::string drivers = displayDrivers();
  if (drivers.empty()) fail(ScreenError::NoDisplay);
  // Over SDL_VIDEODRIVER too: an off-screen or dummy driver would show nothing.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  installDisplayHandlers();
  // The chart window reads only Enter, never a composed character: without this the X
  // input method parses the locale's whole Compose table first (some 15 ms). A user's own
  // XCOMPOSEFILE is kept.
  if (std::getenv("XCOMPOSEFILE") == nullptr) setenv("XCOMPOSEFILE", "/dev/null", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (outOfMemory() || displayLibrariesOutOfMemory()) fail(ScreenError::NoMemory);
    if (descriptorsShort()) fail(ScreenError::NoDescriptor);
    fail(ScreenError::NoDisplay);
  }
  installDisplayHandlers();
}

// Stores the pixel value v of bytes bytes (1 to 4) at p, as the surface's format lays it
// out in memory.
void storePixel(std::uint8_t* p, Uint32 v, int bytes) {
  switch (bytes) {
    case 1:
      *p = static_cast<std::uint8_t>(v);
      break;
    case 2: {
      const Uint16 v16 = static_cast<Uint16>(v);
      std::memcpy(p, &v16, 2);
      break;
    }
    case 3:
      for (int i = 0; i < 3; ++i)
        p[i] = static_cast<std::uint8_t>(SDL_BYTEORDER == SDL_LIL_ENDIAN ? v >> (8 * i)
                                                                         : v >> (8 * (2 - i)));
      break;
    default:
      std::memcpy(p, &v, 4);
      break;
  }
}

// The frame into the window's surface (fillScaled). The surface is fetched anew each
// time: SDL replaces it on a resize.
bool fillSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  const int bytes = surface->format->BytesPerPixel;
  std::uint8_t black[4] = {}, white[4] = {};
  storePixel(black, SDL_MapRGB(surface->format, 0, 0, 0), bytes);
  storePixel(white, SDL_MapRGB(surface->format, 255, 255, 255), bytes);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  fillScaled(static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
             bytes, black, white);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

}  // namespace

void copyFrame() {
  if (fillSurface() && shown) SDL_UpdateWindowSurface(window);
}

namespace {

// The descriptor of the display connection, to sleep on; -1 when SDL does not tell it.
int connectionDescriptor() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    // SDL loaded libwayland-client itself; its own function gives the descriptor.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return -1;
    using GetFd = int (*)(void*);
    const auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
    const int fd = getFd != nullptr ? getFd(info.info.wl.display) : -1;
    dlclose(library);
    return fd;
  }
#endif
  return -1;
}

// The window's scale in the desktop's usable area.
int desktopScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return windowScale(usable.w, usable.h);
}

// A display of fewer than 15 bits a pixel (a palette of 256 colours or fewer): SDL gives
// it no window surface to copy into.
bool depthTooSmall() {
  SDL_DisplayMode mode;
  return SDL_GetCurrentDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) < 15;
}

}  // namespace

void openWindow(const char* title) {
  // On X11 SDL would otherwise back even the window surface with an OpenGL texture,
  // which costs some 80 ms and loads Mesa's rasteriser. On Wayland the hint makes the
  // surface fail, so it stays there.
  if (onX11()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (depthTooSmall()) fail(ScreenError::NoColours);
  const int scale = desktopScale();
  if (scale == 0) fail(ScreenError::ScreenTooSmall);
  window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PictureWidth * scale,
                       PictureHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    if (outOfMemory()) fail(ScreenError::NoMemory);
    if (descriptorsShort()) fail(ScreenError::NoDescriptor);
    fail(ScreenError::NoWindow);
  }
  installDisplayHandlers();
  SDL_SetWindowMinimumSize(window, PictureWidth / 4, PictureHeight / 4);
  // The surface is taken now, while hidden: it is most of the cost of a first frame. On
  // X11 it is there at once; elsewhere a surface that comes only with the shown window is
  // filled when the window reports itself shown.
  if (SDL_GetWindowSurface(window) == nullptr && onX11()) {
    if (descriptorsShort()) fail(ScreenError::NoDescriptor);
    fail(ScreenError::NoMemory);
  }
}

bool windowOpen() { return window != nullptr; }

namespace {

struct Events {
  bool repaint = false;
  bool ended = false;
};

Events pendingEvents() {
  Events events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        events.ended = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            events.repaint = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            events.ended = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
          events.ended = true;
        break;
      default:
        break;
    }
  }
  return events;
}

// Everything the display has sent, all of it: a present may itself read events off the
// connection (a sync waits for its reply), so the events are taken again after it and
// the wait on the connection sleeps only when nothing is left.
void serviceDisplay() {
  for (int round = 0; round < 8; ++round) {
    const Events events = pendingEvents();
    if (events.ended) reportEnded();
    if (!events.repaint) break;
    copyFrame();
  }
}

}  // namespace

void showWindow() {
  if (shown) return;
  SDL_ShowWindow(window);
  shown = true;
  SDL_UpdateWindowSurface(window);  // the surface was filled while hidden
}

void prepareProcess() {
  holdStandardDescriptors();
  // A program that has ended fails the reports; it never kills this process.
  signal(SIGPIPE, SIG_IGN);
}

void readCommand(void* bytes, std::size_t n) {
  char* p = static_cast<char*>(bytes);
  while (n > 0) {
    const ssize_t r = ::read(Commands, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) _exit(0);
    p += r;
    n -= static_cast<std::size_t>(r);
  }
}

void writeReport(const void* bytes, std::size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t w = ::write(Reports, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) _exit(0);  // the program is gone
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void detectDisplay() { detect(); }

// One command at a time, read whole as soon as its first byte is there.
void serve() {
  static Command command;
  for (;;) {
    const int display = connectionDescriptor();
    pollfd p[2] = {{Commands, POLLIN, 0}, {display, POLLIN, 0}};
    const int ready = ::poll(p, display >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) _exit(0);
    if (ready <= 0) continue;
    if (p[0].revents != 0) {  // the program's end reads as the end of input
      readNextCommand(&command);
      obey(command);
    }
    if (window != nullptr) serviceDisplay();
  }
}

}  // namespace samples::viewer
