// The program start's Windows side: the NUL device for a console handle that was missing
// at start, and the standard streams in binary mode, so that nothing of the C library's
// text mode (CR LF as CR CR LF, byte 26 as an end) touches a byte. Windows has no SIGPIPE
// or SIGXFSZ: a closed pipe or a full disk is a failed write.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "lib/program_start_system.h"
#include "lib/windows_system.h"

namespace samples {

namespace {

// Whether descriptor fd has no handle: none at all (-1, or -2 where the process has no
// console), or for an output one that refuses even a write of nothing (a handle that
// stands for a descriptor closed before a POSIX parent started the process under wine).
bool closedAtStart(int fd) {
  const intptr_t h = ::_get_osfhandle(fd);
  if (h == -1 || h == -2 || h == 0) return true;
  if (fd == 0) return false;  // a read of nothing may wait on a pipe
  DWORD written = 0;
  return !::WriteFile(reinterpret_cast<HANDLE>(h), "", 0, &written, nullptr) &&
         ::GetLastError() == ERROR_INVALID_HANDLE;
}

}  // namespace

void holdClosedConsoleDescriptors(bool closed[3]) {
  static constexpr DWORD Standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd < 3; ++fd) {
    closed[fd] = closedAtStart(fd);
    if (closed[fd]) {
      const int held = ::_open("NUL", _O_RDWR | _O_BINARY);
      if (held >= 0 && held != fd) {
        ::_dup2(held, fd);
        ::_close(held);
      }
      ::SetStdHandle(Standard[fd], reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
    }
    ::_setmode(fd, _O_BINARY);
  }
  std::fflush(stdout);
}

// The console's code page is the system console's own business (system_console_windows.cc).
void prepareConsoleSystem(bool) {}

}  // namespace samples
