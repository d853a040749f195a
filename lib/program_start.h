// The start of every program, before its own first step: the run's state is clear, the
// console descriptors are checked (one closed at start is kept from being reused by a
// sample file and counts as a failing console), the floating-point check with the
// environment variable "87", the arithmetic mode, the keyboard break, SIGPIPE and SIGXFSZ,
// and the console attached to standard input and output.
#ifndef LIB_PROGRAM_START_H_
#define LIB_PROGRAM_START_H_

namespace samples {

void startProgram(const char* programName);
const char* programName();  // for the diagnostics of a muted run

}  // namespace samples

#endif  // LIB_PROGRAM_START_H_
