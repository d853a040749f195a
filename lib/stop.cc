#include "lib/stop.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/program_start.h"
#include "lib/system_console.h"

namespace samples {

namespace {

ExitHook exitHook = nullptr;

// What cannot be written is given up: the run ends either way.
void writeAll(int fd, const char* text, std::size_t n) {
  int err = 0;
  writeAllOrBreak(fd, text, n, &err);
}

// A muted run says why on standard error, once, as it ends.
void reportMutedRun() {
  if (firstIoError() == 0) return;
  char line[400];
  int n = std::snprintf(line, sizeof line, "%s: %s (error %d)\n", programName(),
                        firstIoErrorText(), firstIoError());
  if (n > 0) writeAll(2, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

[[noreturn]] void finish(int exitCode) {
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
  flushConsoleAtEnd();
  const std::string line = formatStopLine(static_cast<int>(code));
  writeAll(1, line.data(), line.size());
  reportMutedRun();
  finish(static_cast<int>(code));
}

void halt(int exitCode) {
  flushConsoleAtEnd();
  reportMutedRun();
  finish(firstIoError() != 0 ? firstIoError() : exitCode);
}

void keyboardBreak() {
  flushConsoleAtEnd();
  finish(255);
}

void endBySignal(int signal) {
  if (signal == SIGINT) keyboardBreak();
  flushConsoleAtEnd();
  const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGHUP ? "SIGHUP" : "a signal";
  const int code = 128 + signal;
  const std::string line = std::string(programName()) + ": ended by " + name + " (exit code " +
                           std::to_string(code) + ")\n";
  writeAll(2, line.data(), line.size());
  finish(code);
}

void endAtInputEnd(const std::string& what) {
  flushConsoleAtEnd();
  const std::string line = std::string(programName()) + ": " + what + " (error " +
                           std::to_string(InputEndedExitCode) + ")\n";
  writeAll(2, line.data(), line.size());
  finish(InputEndedExitCode);
}

void setExitHook(ExitHook hook) { exitHook = hook; }

}  // namespace samples
