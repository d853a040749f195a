#include "lib/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/stop.h"
#include "lib/system_console.h"

#if __has_include(<fpu_control.h>) && (defined(__i386__) || defined(__x86_64__))
#include <fpu_control.h>
#define SAMPLES_X87_CONTROL 1
#endif

namespace samples {

namespace {

const char* name = "?";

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

void writeStraight(const char* text) {
  int err = 0;
  writeAllOrBreak(1, text, std::strlen(text), &err);
}

// The floating-point hardware is always there; "87" can only say it is not.
bool coprocessorPresent() {
  const char* v = std::getenv("87");
  return v == nullptr || v[0] == 'Y' || v[0] == 'y';
}

void setArithmeticMode() {
#ifdef SAMPLES_X87_CONTROL
  // Round to nearest, 64-bit significand; the exception masks stay as they are:
  // Extended judges every result itself.
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = static_cast<fpu_control_t>((cw & ~(_FPU_RC_ZERO | _FPU_EXTENDED)) | _FPU_RC_NEAREST |
                                  _FPU_EXTENDED);
  _FPU_SETCW(cw);
#endif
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

}  // namespace

void startProgram(const char* programName) {
  name = programName;
  resetIoError();  // step 1; the program's own variables start zero as globals do
  bool closed[3];
  holdClosedConsoleDescriptors(closed);

  if (!coprocessorPresent()) {  // step 2
    writeStraight("Numeric co-processor required\r\n");
    halt(255);
  }
  setArithmeticMode();  // step 3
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
  // Known at once, not at the first hand-over: a generator then keeps its earlier file.
  if (closed[1]) setIoError(IoInvalidHandle, "standard output: closed when the program started");
}

const char* programName() { return name; }

}  // namespace samples
