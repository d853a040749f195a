// Running a built program of the suite as a test would from a shell: bytes in on
// standard input, standard output and standard error collected as bytes, the exit code.
// Every run has a deadline, after which the child is killed and the result says so.
//
// A program starts through the launcher, if one is set (programLauncher below).
// The child starts with a clean environment (PATH, LANG=C, LC_ALL=C, plus what the
// options add or replace, a variable named "87" included), SIGPIPE and SIGINT at their
// defaults and no signal blocked, as from an ordinary shell.
#ifndef TESTS_SUPPORT_PROCESS_H_
#define TESTS_SUPPORT_PROCESS_H_

#include <csignal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace samples_test {

struct RunResult {
  std::string out, err;  // for runInPty: out is what the terminal showed, err is ""
  int exitCode = -1;     // 128 + the signal's number when a signal ended the child
  bool timedOut = false;
};

// In a terminal run: once the terminal has shown `waitFor` (after what earlier steps
// waited for), the bytes `send` are typed. "\x03" is Ctrl-C.
struct TypingStep {
  std::string waitFor;
  std::string send;
};

struct RunOptions {
  std::string cwd;  // "" keeps the test's own directory
  std::vector<std::pair<std::string, std::string>> env;
  double timeoutSeconds = 10;
  bool closeStdout = false;        // descriptor 1 closed in the child
  bool brokenStdout = false;       // standard output a pipe whose reader is gone
  bool stdoutUnread = false;       // standard output a one-page pipe, read only after the end
  std::string stdinPath;           // opened as standard input (a file or a FIFO), not a pipe
  bool keepStdinOpen = false;      // the stdin pipe stays open after the bytes: reads block
  double sigintAfterSeconds = -1;  // SIGINT to the child this long after its start (>= 0)
  int signalSent = SIGINT;         // the signal sigintAfterSeconds sends
  std::vector<TypingStep> steps;   // runInPty only
  std::vector<std::string> args;   // after the program's path: --help, sample_text FILE
};

// The path of a built program: SAMPLES_BIN_DIR "/" name.
std::string programPath(const std::string& program);

// The environment variable SAMPLES_PROGRAM_LAUNCHER, split at blanks: a command prefix
// that starts every program of the suite, empty by default. A program then runs as the
// launcher's words, the program's path, the program's arguments: an emulator for a
// cross-built suite ("qemu-aarch64 -L /usr/aarch64-linux-gnu"), or a runner for
// another build of the programs ("node run.mjs").
std::vector<std::string> programLauncher();

// The words that start a program: the launcher's, then the program's path. For a test
// that puts another command (setpriv, prlimit, a shell) in front of a program.
std::vector<std::string> programCommand(const std::string& program);

RunResult runProgram(const std::string& program, std::string_view stdinBytes,
                     const RunOptions& options = {});

// The program on a fresh pseudo-terminal (80x25, the system's default line settings:
// a typed CR reaches the program as LF, a written LF shows as CR LF). `typed` is typed
// at once, then options.steps in order; input ends with the run (no end of file is typed).
RunResult runInPty(const std::string& program, std::string_view typed,
                   const RunOptions& options = {});

}  // namespace samples_test

#endif  // TESTS_SUPPORT_PROCESS_H_
