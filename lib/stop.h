// How a run ends. Every end first calls the end hook (run_end.h: the console output
// given so far is written out). stopWithError ends the run at a failed real operation:
// then the line "Runtime error NNN at 0000:0000." with CR LF goes straight to standard
// output (ioErrorCode cannot mute it), and the exit code is the error number. halt ends
// it with an exit code and no message.
//
// A run that ioErrorCode muted does not end silently: either way one line on standard
// error names the program and the first failure, and halt then exits with that
// failure's number instead of 0 (a stop keeps its own number).
#ifndef LIB_STOP_H_
#define LIB_STOP_H_

#include <csignal>
#include <string>

#include "lib/hooks.h"

// Windows has no hangup signal: a console closed under the run ends it as one.
#ifndef SIGHUP
#define SIGHUP 1
#endif

namespace samples {

enum class StopCode { DivisionByZero = 200, Overflow = 205, InvalidOperation = 207 };

[[noreturn]] void stopWithError(StopCode code);
[[noreturn]] void halt(int exitCode);

// The exit code of Ctrl-C.
inline constexpr int BreakExitCode = 255;

// Ctrl-C (keyboard_break.h): the end hook, BreakExitCode, no message.
[[noreturn]] void keyboardBreak();

// A signal that ends the run: SIGINT as keyboardBreak; SIGTERM and SIGHUP write the
// console output given so far, one line on standard error ("<program>: ended by SIGTERM
// (exit code 143)") and exit with 128 plus the signal's number (143, 129).
[[noreturn]] void endBySignal(int signal);

// The exit code of a run that a signal ended.
constexpr int signalExitCode(int signal) { return signal == SIGINT ? BreakExitCode : 128 + signal; }

// The exit code of a generator whose input ended before its dialogue's last answer: a
// number that no other outcome of a run uses.
inline constexpr int InputEndedExitCode = 99;

// A dialogue abandoned because the input ended: the console output given so far is
// written out, "<program>: <what> (error 99)" goes to standard error, and the run ends
// with InputEndedExitCode. Nothing else is written or read.
[[noreturn]] void endAtInputEnd(const std::string& what);

// The exit code of a run that a failed allocation ended; no other outcome uses it.
inline constexpr int OutOfMemoryExitCode = 203;

// A failed allocation (installed as the C++ allocation failure handler before main, so
// no exception ever leaves an allocation): the console output given so far is written
// out, "<program>: ended for lack of memory (exit code 203)" goes to standard error, and
// the run ends with OutOfMemoryExitCode. Allocates nothing.
[[noreturn]] void endForLackOfMemory();

// "Runtime error 205 at 0000:0000.\r\n"
std::string formatStopLine(int code);

}  // namespace samples

#endif  // LIB_STOP_H_
