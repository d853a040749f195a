// The keyboard break (Ctrl-C) and the other signals that end a run (SIGTERM, SIGHUP).
// The handler only notes the signal; the run acts on it at the console's next operation
// or inside a wait, and ends there (stop.h endBySignal), so a signal never cuts a
// console operation in half.
//
// Every wait of a run goes through the waits below: each blocks the ending signals from
// its last look at the flag until ppoll lets them in, so a signal that comes just before
// the wait still ends it, and none waits for ever past one.
#ifndef LIB_KEYBOARD_BREAK_H_
#define LIB_KEYBOARD_BREAK_H_

#include <cstddef>

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <time.h>
#endif

namespace samples {

// SIGINT, SIGTERM and SIGHUP handled (whatever was inherited, no restart, so a wait
// ends at one) and not blocked.
void installKeyboardBreak();

// Whether an ending signal came since the start: async-signal-safe, no system call.
bool keyboardBreakTyped();

// An ending signal noted since the last look ends the run here.
void checkKeyboardBreak();

#ifndef _WIN32
// ppoll with the ending signals let in: -1 with errno EINTR, at once and without
// waiting, when one was noted before or comes during the wait. The caller ends the run
// with checkKeyboardBreak when it is ready to.
int pollLettingBreakIn(pollfd* fds, nfds_t n, const timespec* timeout);
#else
// The event object set at a break, for a wait of the console's to wait on too.
void* keyboardBreakEvent();
#endif

// Waits about `nanoseconds`; an ending signal before or during the pause ends the run.
// For the waits that no descriptor can wake (a sample file's lock).
void pauseForBreak(long nanoseconds);

// One write of up to n bytes once fd takes bytes: the count, or -1 with errno in *err.
// An ending signal that comes meanwhile ends the run, after the bytes have had a moment
// to go out. While the run is ending the wait is that moment only (EAGAIN after it), so
// a reader that stopped reading cannot hold the end.
long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err);
// All n bytes, as writeOnceOrBreak does them; false with errno in *err.
bool writeAllOrBreak(int fd, const void* bytes, std::size_t n, int* err);

// While one lives, the ending signals are blocked in this thread, and a thread started
// meanwhile keeps them blocked for its whole life: every ending signal then reaches the
// thread that waits and writes, and ends the run there (a signal taken by a worker
// would leave a write blocked on a held terminal waiting). Windows has no signal masks:
// its console's events come to a thread of their own, and the flag is all they set.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;
#endif
};

}  // namespace samples

#endif  // LIB_KEYBOARD_BREAK_H_
