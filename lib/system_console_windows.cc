// The console's system side on Windows: standard input and output as the handles
// behind descriptors 0 and 1, read and written with the system's own calls (never the C
// library's text mode, which would turn CR LF into CR CR LF and stop at byte 26). A
// console shows code page 866 itself: the run sets that page for its input and output
// and gives the earlier pages back at its end, so the bytes go out unchanged everywhere.
// The console's own line input hands over a typed line after Enter, with CR LF, and
// edits it as the console always does (Left, Right, Backspace, F3 and Up for the lines
// before); Ctrl-Z then Enter gives byte 26, the end of the input.
#include "lib/system_console.h"

#include <io.h>

#include <cerrno>
#include <csignal>

#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/windows_system.h"

namespace samples {

namespace {

InputIdleHook idleHook = nullptr;
void* idleContext = nullptr;

constexpr DWORD IdleSliceMilliseconds = 20;
// A console read that Ctrl-C cut short returns before the control thread has noted
// the break: it gets this long to come.
constexpr DWORD BreakLateMilliseconds = 200;

constexpr UINT CodePage866 = 866;
UINT earlierInputPage = 0;
UINT earlierOutputPage = 0;
RunEndHook endBeforeConsole = nullptr;

void endOfRunGivesThePagesBack() {
  if (endBeforeConsole != nullptr) endBeforeConsole();
  if (earlierInputPage != 0) ::SetConsoleCP(earlierInputPage);
  if (earlierOutputPage != 0) ::SetConsoleOutputCP(earlierOutputPage);
}

void giveThePagesBackAtTheEnd() {
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  endBeforeConsole = setRunEndHook(endOfRunGivesThePagesBack);
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool isConsole(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

// Waits up to `ms` for a break, and ends the run if one came.
void awaitBreak(DWORD ms) {
  const HANDLE event = static_cast<HANDLE>(keyboardBreakEvent());
  if (event != nullptr) ::WaitForSingleObject(event, ms);
  checkKeyboardBreak();
}

// One read of the handle: the count, 0 at the end, or -1 with *err. A pipe whose
// writer closed it has ended.
long readHandle(HANDLE h, std::uint8_t* buf, std::size_t max, int* err) {
  DWORD got = 0;
  const DWORD ask = max > 0x10000 ? 0x10000 : static_cast<DWORD>(max);
  if (::ReadFile(h, buf, ask, &got, nullptr)) return static_cast<long>(got);
  const DWORD e = ::GetLastError();
  if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
  // A handle of the file system that cannot be read is a directory's.
  const bool directory = e == ERROR_INVALID_FUNCTION && ::GetFileType(h) == FILE_TYPE_DISK;
  *err = directory ? EISDIR : errnoFromWindowsError(e);
  return -1;
}

// Whether the hook ended the wait: then the bytes are CR LF.
long hookEnds(std::uint8_t* buf) {
  buf[0] = 13;
  buf[1] = 10;
  return 2;
}

}  // namespace

// Every read goes to the system at once (readRaw below judges the handle's kind).
DescriptorSource::DescriptorSource(int fd, bool closedAtStart) : fd_(fd), closed_(closedAtStart) {}

void DescriptorSource::editOnTerminal() {
  if (closed_ || edited_) return;
  const HANDLE h = handleOf(fd_);
  if (!isConsole(h)) return;
  edited_ = true;
  const UINT page = ::GetConsoleCP();
  if (page != CodePage866 && ::SetConsoleCP(CodePage866)) earlierInputPage = page;
  giveThePagesBackAtTheEnd();
}

// No window here has a descriptor to sleep on yet: the hook is called between slices.
void setInputIdleHook(InputIdleHook hook, void* context, int) {
  idleHook = hook;
  idleContext = context;
}

long DescriptorSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  return readRaw(buf, max, err);
}

long DescriptorSource::readRaw(std::uint8_t* buf, std::size_t max, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  const HANDLE h = handleOf(fd_);
  if (h == INVALID_HANDLE_VALUE) {
    *err = EBADF;
    return -1;
  }
  checkKeyboardBreak();
  const InputIdleHook hook = max >= 2 ? idleHook : nullptr;
  if (isConsole(h)) {
    // The console's handle is signalled while input events wait; the break's event
    // ends the wait too.
    if (hook != nullptr) {
      const HANDLE waits[2] = {h, static_cast<HANDLE>(keyboardBreakEvent())};
      for (;;) {
        const DWORD r = ::WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE,
                                                 IdleSliceMilliseconds);
        checkKeyboardBreak();
        if (r == WAIT_OBJECT_0) break;
        if (hook(idleContext)) return hookEnds(buf);
      }
    }
    const long n = readHandle(h, buf, max, err);
    if (n <= 0) awaitBreak(BreakLateMilliseconds);  // Ctrl-C ends a console read empty
    return n;
  }
  if (::GetFileType(h) == FILE_TYPE_PIPE) {
    // A pipe cannot be waited on: with a hook, it is looked at between slices.
    for (;;) {
      DWORD available = 0;
      if (hook == nullptr || !::PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr) ||
          available > 0)
        break;
      awaitBreak(IdleSliceMilliseconds);
      if (hook(idleContext)) return hookEnds(buf);
    }
  }
  const long n = readHandle(h, buf, max, err);
  checkKeyboardBreak();
  return n;
}

DescriptorSink::DescriptorSink(int fd, bool closedAtStart) : fd_(fd), closed_(closedAtStart) {
  if (closed_ || !isConsole(handleOf(fd_))) return;
  const UINT page = ::GetConsoleOutputCP();
  if (page != CodePage866 && ::SetConsoleOutputCP(CodePage866)) earlierOutputPage = page;
  giveThePagesBackAtTheEnd();
}

DescriptorSink::~DescriptorSink() = default;

long DescriptorSink::write(const std::uint8_t* buf, std::size_t n, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  checkKeyboardBreak();
  return writeOnceOrBreak(fd_, buf, n, err);
}

bool isCharacterDevice(int fd) {
  const HANDLE h = handleOf(fd);
  return h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_CHAR;
}

// _isatty is true for any character device, NUL among them.
bool standardInputIsTyped() { return isConsole(handleOf(0)); }

// A console gives the end of typed input as Ctrl-Z at the start of a line, with Enter.
const char* endOfInputKeys() { return "Ctrl-Z and Enter"; }

}  // namespace samples
