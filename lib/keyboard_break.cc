#include "lib/keyboard_break.h"

#include <signal.h>

#include <cstring>

#include "lib/stop.h"

namespace samples {

namespace {

volatile sig_atomic_t breakTyped = 0;

void onKeyboardBreak(int) { breakTyped = 1; }

}  // namespace

void installKeyboardBreak() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onKeyboardBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must end at a break
  ::sigaction(SIGINT, &action, nullptr);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool keyboardBreakTyped() { return breakTyped != 0; }

// A flag test, no system call: every console operation makes it.
void checkKeyboardBreak() {
  if (breakTyped != 0) keyboardBreak();
}

}  // namespace samples
