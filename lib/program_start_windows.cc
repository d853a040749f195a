// The program start on Windows: as on POSIX, with the NUL device for a console handle
// that was missing at start, and the standard streams in binary mode, so that nothing
// of the C library's text mode (CR LF as CR CR LF, byte 26 as an end) touches a byte.
// Windows has no SIGPIPE or SIGXFSZ: a closed pipe or a full disk is a failed write.
#include "lib/program_start.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "lib/console.h"
#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/windows_system.h"
#include "lib/write_all.h"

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

// A standard descriptor without a handle gets the NUL device, so that a sample file
// opened later cannot take its number, and is marked closed.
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

bool coprocessorPresent() {
  const char* v = std::getenv("87");
  return v == nullptr || v[0] == 'Y' || v[0] == 'y';
}

ByteSource* standardInput = nullptr;
bool outputClosedAtStart = false;

}  // namespace

ByteSource& standardInputBytes() { return *standardInput; }

bool standardOutputClosedAtStart() { return outputClosedAtStart; }

void startProgram(const char* programName, StandardOutput output) {
  setProgramName(programName);
  resetIoError();
  bool closed[3];
  holdClosedConsoleDescriptors(closed);

  if (!coprocessorPresent()) {
    constexpr char Message[] = "Numeric co-processor required\r\n";
    writeAll(1, Message, sizeof Message - 1);
    halt(255);
  }
  prepareExtendedArithmetic();
  installKeyboardBreak();

  static DescriptorSource source(0, closed[0]);
  static DescriptorSink sink(1, closed[1]);
  static ConsoleInput consoleInput(source);
  static ConsoleOutput consoleOutput(sink, !closed[1] && isCharacterDevice(1));
  attachConsole(&consoleInput, &consoleOutput);
  source.editOnTerminal();
  standardInput = &source;
  outputClosedAtStart = closed[1];
  if (closed[1] && output == StandardOutput::AlwaysWritten)
    setIoError(IoInvalidHandle, "standard output: closed when the program started");
}

}  // namespace samples
