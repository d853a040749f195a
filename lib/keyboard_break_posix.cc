#include "lib/keyboard_break.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/stop.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// The signal that ends the run, 0 while none came.
volatile sig_atomic_t breakTyped = 0;

void onKeyboardBreak(int signal) { breakTyped = signal; }

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// After the signal the last output gets this long to go out.
constexpr long FinalWriteNanoseconds = 100'000'000;

// The ending signals blocked from the last look at the flag until a ppoll lets them in
// with waitMask().
class BreakWindow {
 public:
  BreakWindow() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : EndingSignals) sigaddset(&ending, s);
    ::pthread_sigmask(SIG_BLOCK, &ending, &saved_);
    waitMask_ = saved_;
    for (int s : EndingSignals) sigdelset(&waitMask_, s);
  }
  ~BreakWindow() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  BreakWindow(const BreakWindow&) = delete;
  BreakWindow& operator=(const BreakWindow&) = delete;
  const sigset_t* waitMask() const { return &waitMask_; }

 private:
  sigset_t saved_, waitMask_;
};

}  // namespace

void installKeyboardBreak() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onKeyboardBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must end at a break
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : EndingSignals) {
    ::sigaction(s, &action, nullptr);
    sigaddset(&ending, s);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
  // The straight writes (the stop line, the lines on standard error) look too.
  setWriteInterruptHook(checkKeyboardBreak);
}

bool keyboardBreakTyped() { return breakTyped != 0; }

// A flag test, no system call: every console operation makes it.
void checkKeyboardBreak() {
  if (breakTyped != 0) endBySignal(breakTyped);
}

int pollLettingBreakIn(pollfd* fds, nfds_t n, const timespec* timeout) {
  BreakWindow window;
  if (breakTyped != 0) {
    errno = EINTR;
    return -1;
  }
  return ::ppoll(fds, n, timeout, window.waitMask());
}

void pauseForBreak(long nanoseconds) {
  const timespec pause = {0, nanoseconds};
  pollLettingBreakIn(nullptr, 0, &pause);
  checkKeyboardBreak();
}

long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  pollfd out = {fd, POLLOUT, 0};
  if (breakTyped != 0) {  // the run is ending: one try, a moment long
    const timespec last = {0, FinalWriteNanoseconds};
    const int ready = ::ppoll(&out, 1, &last, nullptr);
    if (ready <= 0) {
      *err = ready == 0 ? EAGAIN : errno;
      return -1;
    }
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0) *err = errno;
    return static_cast<long>(w);
  }
  for (;;) {
    const int ready = pollLettingBreakIn(&out, 1, nullptr);
    if (ready < 0 && errno == EINTR) {
      if (breakTyped == 0) continue;
      writeOnceOrBreak(fd, bytes, n, err);  // the bytes get their moment
      checkKeyboardBreak();
    }
    if (ready < 0) {
      *err = errno;
      return -1;
    }
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (w < 0) *err = errno;
    return static_cast<long>(w);
  }
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : EndingSignals) sigaddset(&ending, s);
  ::pthread_sigmask(SIG_BLOCK, &ending, &saved_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace samples
