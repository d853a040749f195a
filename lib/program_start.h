// The start of every program, before its own first step. In this order:
//   1. The run's state is clear (ioErrorCode 0, the name kept for run_end.h), and each
//      console descriptor closed at start holds /dev/null, so that a sample file cannot
//      take its number, and counts as a failing console.
//   2. The floating-point check: the environment variable "87" set to anything but Y or
//      y prints "Numeric co-processor required" with CR LF and halts with
//      NoCoprocessorExitCode.
//   3. The arithmetic mode (extended.h prepareExtendedArithmetic), SIGPIPE and SIGXFSZ
//      ignored (they are write failures like any other), the keyboard break installed.
//   4. The console attached to standard input and output.
#ifndef LIB_PROGRAM_START_H_
#define LIB_PROGRAM_START_H_

#include "lib/console.h"

namespace samples {

// The exit code of a run that found no floating-point hardware (the one of Ctrl-C).
inline constexpr int NoCoprocessorExitCode = 255;

// What a program needs of standard output: the designed programs always write there, so
// a closed one is a failure from the start; a program that may write nothing there
// (sample_study with --key) judges it when it first writes.
enum class StandardOutput { AlwaysWritten, MaybeUnused };

// REQUIRES: programName outlives the run
void startProgram(const char* programName, StandardOutput output = StandardOutput::AlwaysWritten);

// Whether descriptor 1 was closed when the program started (it holds /dev/null now).
bool standardOutputClosedAtStart();

// The console's standard input as bytes, for a program that reads text rather than
// answers (sample_text --write): the same waits, Ctrl-C and, at a terminal, the same
// line editing and Ctrl-D as the dialogues. REQUIRES: after startProgram
ByteSource& standardInputBytes();

}  // namespace samples

#endif  // LIB_PROGRAM_START_H_
