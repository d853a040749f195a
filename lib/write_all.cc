#include "lib/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace samples {

namespace {
WriteInterruptHook interruptHook = nullptr;
}  // namespace

void setWriteInterruptHook(WriteInterruptHook hook) { interruptHook = hook; }

bool writeAll(int fd, const void* data, std::size_t n, int* err) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) {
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
