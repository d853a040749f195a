// writeAll on Windows: the system's own write of the descriptor's handle, whole, with no
// text-mode translation on the way.
#include "lib/write_all.h"

#include <io.h>

#include <cerrno>

#include "lib/windows_system.h"

namespace samples {

// A write on Windows is never interrupted by the break: the hook is never due.
void setWriteInterruptHook(WriteInterruptHook) {}

void setWritesEnding() {}

bool writeAll(int fd, const void* data, std::size_t n, int* err) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) {
    if (err != nullptr) *err = EBADF;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const DWORD ask = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n);
    DWORD w = 0;
    if (!::WriteFile(h, p, ask, &w, nullptr) || w == 0) {
      const DWORD e = ::GetLastError();
      if (err != nullptr) *err = w == 0 && e == ERROR_SUCCESS ? EIO : errnoFromWindowsError(e);
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

}  // namespace samples
