#include "lib/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "lib/console.h"
#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// Descriptors 0, 1 and 2 closed at start: each gets /dev/null, so a sample file opened
// later cannot take its number and receive console text, and is marked closed.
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

// The floating-point hardware is always there; "87" can only say it is not.
bool coprocessorPresent() {
  const char* v = std::getenv("87");
  return v == nullptr || v[0] == 'Y' || v[0] == 'y';
}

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

ByteSource* standardInput = nullptr;
bool outputClosedAtStart = false;

}  // namespace

ByteSource& standardInputBytes() { return *standardInput; }

bool standardOutputClosedAtStart() { return outputClosedAtStart; }

void startProgram(const char* programName, StandardOutput output) {
  setProgramName(programName);
  resetIoError();  // the program's own variables start zero as globals do
  bool closed[3];
  holdClosedConsoleDescriptors(closed);

  if (!coprocessorPresent()) {
    constexpr char Message[] = "Numeric co-processor required\r\n";
    writeAll(1, Message, sizeof Message - 1);
    halt(255);
  }
  prepareExtendedArithmetic();
  ignoreWriteSignals();
  installKeyboardBreak();

  // The terminal's character set comes from the environment; nothing else reads the
  // locale.
  if (!closed[1] && ::isatty(1)) std::setlocale(LC_CTYPE, "");
  static DescriptorSource source(0, closed[0]);
  static DescriptorSink sink(1, closed[1]);
  static ConsoleInput consoleInput(source);
  static ConsoleOutput consoleOutput(sink, !closed[1] && isCharacterDevice(1));
  attachConsole(&consoleInput, &consoleOutput);
  source.editOnTerminal();
  standardInput = &source;
  // Known at once, not at the first hand-over: a generator then keeps its earlier file.
  outputClosedAtStart = closed[1];
  if (closed[1] && output == StandardOutput::AlwaysWritten)
    setIoError(IoInvalidHandle, "standard output: closed when the program started");
}

}  // namespace samples
