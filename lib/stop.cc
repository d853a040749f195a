#include "lib/stop.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/io_error.h"
#include "lib/run_end.h"
#include "lib/write_all.h"

namespace samples {

namespace {

ExitHook exitHook = nullptr;

// Before main, so that the command line's texts are covered too.
[[maybe_unused]] const bool allocationFailureHandled =
    (std::set_new_handler(endForLackOfMemory), true);

// A muted run says why on standard error, once, as it ends.
void reportMutedRun() {
  if (firstIoError() == 0) return;
  char line[400];
  int n = std::snprintf(line, sizeof line, "%s: %s (error %d)\n", programName(), firstIoErrorText(),
                        firstIoError());
  if (n > 0) writeAll(2, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

[[noreturn]] void finish(int exitCode) {
  removeTemporaryFiles();  // however the run ends, no half-written file stays behind
  if (exitHook != nullptr) {
    exitHook(exitCode);
    std::abort();  // a hook must not return
  }
  ::_exit(exitCode);
}

}  // namespace

std::string formatStopLine(int code) {
  // The place after " at " is always 0000:0000: no user relies on it.
  char line[40];
  std::snprintf(line, sizeof line, "Runtime error %03d at 0000:0000.\r\n", code % 1000);
  return line;
}

void stopWithError(StopCode code) {
  runEndHook();
  const std::string line = formatStopLine(static_cast<int>(code));
  writeAll(1, line.data(), line.size());
  reportMutedRun();
  finish(static_cast<int>(code));
}

void halt(int exitCode) {
  runEndHook();
  reportMutedRun();
  finish(firstIoError() != 0 ? firstIoError() : exitCode);
}

void keyboardBreak() {
  runEndHook();
  finish(BreakExitCode);
}

void endBySignal(int signal) {
  // A second signal while the first one's end writes (a write interrupted) ends at once.
  static bool ending = false;
  if (ending) finish(signalExitCode(signal));
  ending = true;
  setWritesEnding();
  if (signal == SIGINT) keyboardBreak();
  runEndHook();
  const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "a signal";
  const int code = signalExitCode(signal);
  const std::string line = std::string(programName()) + ": ended by " + name + " (exit code " +
                           std::to_string(code) + ")\n";
  writeAll(2, line.data(), line.size());
  finish(code);
}

void endAtInputEnd(const std::string& what) {
  runEndHook();
  const std::string line = std::string(programName()) + ": " + what + " (error " +
                           std::to_string(InputEndedExitCode) + ")\n";
  writeAll(2, line.data(), line.size());
  finish(InputEndedExitCode);
}

void endForLackOfMemory() {
  // The flush may itself fail to allocate (a failure's description): then only the line.
  static bool ending = false;
  if (!ending) {
    ending = true;
    runEndHook();
  }
  static constexpr char Tail[] = ": ended for lack of memory (exit code 203)\n";
  static_assert(OutOfMemoryExitCode == 203);
  char line[160];
  std::size_t n = std::strlen(programName());
  if (n > sizeof line - sizeof Tail) n = sizeof line - sizeof Tail;
  std::memcpy(line, programName(), n);
  std::memcpy(line + n, Tail, sizeof Tail - 1);
  writeAll(2, line, n + sizeof Tail - 1);
  finish(OutOfMemoryExitCode);
}

void setExitHook(ExitHook hook) { exitHook = hook; }

}  // namespace samples
