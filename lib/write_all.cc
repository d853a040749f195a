/*
 * Sends a buffer in as many rounds as it takes, guided by two process-wide settings, the hook and
 * the ending flag.
 */
#include "lib/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace samples {

namespace {
WriteInterruptHook interruptHook = nullptr;
bool ending = false;
// What an ending run gives each write to go out.
constexpr int EndingWriteMilliseconds = 100;
}  // namespace

void setWriteInterruptHook(WriteInterruptHook hook) { interruptHook = hook; }

void setWritesEnding() { ending = true; }

bool writeAll(int fd, const void* data, std::size_t n, int* err) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    if (ending) {
      // The wait is per round, so a reader that keeps taking bytes gets a fresh 100 ms each time.
      pollfd out = {fd, POLLOUT, 0};
      if (::poll(&out, 1, EndingWriteMilliseconds) <= 0) {
        if (err != nullptr) *err = EAGAIN;
        return false;
      }
    }
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) {
      // The loop then returns to the ending test, so a hook that sets the flag puts the retry
      // under the wait.
      if (interruptHook != nullptr) interruptHook();
      continue;
    }
    if (w <= 0) {
      if (err != nullptr) *err = w < 0 ? errno : EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace samples
