// The program start's POSIX side: /dev/null for a closed console descriptor, the write
// signals ignored, the terminal's character set from the environment.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "lib/program_start_system.h"

namespace samples {

namespace {

// A closed pipe (EPIPE) and a file-size limit (EFBIG) are write failures like any other:
// their signals would end the run without its outcome.
void ignoreWriteSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace

void holdClosedConsoleDescriptors(bool closed[3]) {
  for (int fd = 0; fd < 3; ++fd) {
    closed[fd] = ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    if (!closed[fd]) continue;
    const int held = ::open("/dev/null", O_RDWR);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

void prepareConsoleSystem(bool standardOutputOpen) {
  ignoreWriteSignals();
  // The terminal's character set comes from the environment; nothing else reads the
  // locale.
  if (standardOutputOpen && ::isatty(1)) std::setlocale(LC_CTYPE, "");
}

}  // namespace samples
