#include "lib/program_start.h"

#include <cstdlib>

#include "lib/console.h"
#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/program_start_system.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// The floating-point hardware is always there; "87" can only say it is not.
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
  resetIoError();  // the program's own variables start zero as globals do
  bool closed[3];
  holdClosedConsoleDescriptors(closed);

  if (!coprocessorPresent()) {
    constexpr char Message[] = "Numeric co-processor required\r\n";
    writeAll(1, Message, sizeof Message - 1);
    halt(NoCoprocessorExitCode);
  }
  prepareExtendedArithmetic();
  installKeyboardBreak();
  prepareConsoleSystem(!closed[1]);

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
