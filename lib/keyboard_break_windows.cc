// The keyboard break on Windows: the console's control events (Ctrl-C, Ctrl-Break, the
// console closed) come to a thread the system makes for them. The handler only notes the
// event and sets an event object that the waits of a run wait on; the run acts on it at
// the console's next operation or inside a wait, as on POSIX.
#include "lib/keyboard_break.h"

#include <io.h>

#include <cerrno>
#include <csignal>

#include "lib/stop.h"
#include "lib/windows_system.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// The signal that ends the run (SIGINT, or SIGHUP for a closed console), 0 while none
// came.
volatile LONG breakTyped = 0;
HANDLE breakEvent = nullptr;

// How long the system lets a closed console's process end by itself.
constexpr DWORD CloseGraceMilliseconds = 4000;

BOOL WINAPI onConsoleEvent(DWORD event) {
  const LONG signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGHUP;
  ::InterlockedCompareExchange(&breakTyped, signal, 0);
  if (breakEvent != nullptr) ::SetEvent(breakEvent);
  // The system ends the process as this returns from a closing console: the run gets
  // the moment to end by itself (its temporaries removed) instead.
  if (signal == SIGHUP) ::Sleep(CloseGraceMilliseconds);
  return TRUE;
}

}  // namespace

void installKeyboardBreak() {
  breakEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // A process started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP) takes it again.
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  setWriteInterruptHook(checkKeyboardBreak);
}

bool keyboardBreakTyped() { return breakTyped != 0; }

void checkKeyboardBreak() {
  const LONG signal = breakTyped;
  if (signal != 0) endBySignal(static_cast<int>(signal));
}

// The event the waits of a run wait on besides their own (system_console_windows.cc).
void* keyboardBreakEvent() { return breakEvent; }

void pauseForBreak(long nanoseconds) {
  checkKeyboardBreak();
  const DWORD ms = static_cast<DWORD>(nanoseconds / 1'000'000);
  if (breakEvent != nullptr)
    ::WaitForSingleObject(breakEvent, ms);
  else
    ::Sleep(ms);
  checkKeyboardBreak();
}

// A write to a pipe or a file does not wait for a break: the system's write returns
// when the bytes are taken.
long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) {
    *err = EBADF;
    return -1;
  }
  const DWORD ask = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
  DWORD written = 0;
  if (!::WriteFile(h, bytes, ask, &written, nullptr)) {
    *err = lastErrno();
    return -1;
  }
  return static_cast<long>(written);
}

EndingSignalsBlocked::EndingSignalsBlocked() = default;
EndingSignalsBlocked::~EndingSignalsBlocked() = default;

}  // namespace samples
