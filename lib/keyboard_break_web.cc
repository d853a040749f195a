// The keyboard break of the browser build, and the other ending signals the runner
// receives (SIGTERM, SIGHUP): the module's host notes them (Ctrl-C typed in the page's
// terminal, a signal to the command-line runner) and the run asks it at each console
// operation and in each wait, as the native build looks at its signal flag. No wait here
// blocks: the host's terminal and files answer at once, and a read waits through
// Asyncify (system_console_web.cc).
#include "lib/keyboard_break.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cerrno>

#include "lib/stop.h"
#include "lib/write_all.h"

// The number of the signal noted, 0 while none came.
EM_JS(int, samplesHostBreakTyped, (), { return Module.samplesHost.breakTyped(); });

namespace samples {

void installKeyboardBreak() {
  // The straight writes (the stop line, the lines on standard error) look too.
  setWriteInterruptHook(checkKeyboardBreak);
}

bool keyboardBreakTyped() { return samplesHostBreakTyped() != 0; }

void checkKeyboardBreak() {
  const int signal = samplesHostBreakTyped();
  if (signal != 0) endBySignal(signal);
}

int pollLettingBreakIn(pollfd* fds, nfds_t n, const timespec*) {
  if (keyboardBreakTyped()) {
    errno = EINTR;
    return -1;
  }
  return ::poll(fds, n, 0);
}

// The module's files take no locks that another run could hold: nothing to wait for.
void pauseForBreak(long) { checkKeyboardBreak(); }

long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  const ssize_t w = ::write(fd, bytes, n);
  if (w < 0) *err = errno;
  return static_cast<long>(w);
}

// The host notes the break; no signal reaches a thread of the module.
EndingSignalsBlocked::EndingSignalsBlocked() { sigemptyset(&saved_); }
EndingSignalsBlocked::~EndingSignalsBlocked() = default;

bool writeAllOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  return writeAll(fd, bytes, n, err);
}

}  // namespace samples
