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

#include <string>

namespace samples {

enum class StopCode { DivisionByZero = 200, Overflow = 205, InvalidOperation = 207 };

[[noreturn]] void stopWithError(StopCode code);
[[noreturn]] void halt(int exitCode);

// Ctrl-C (keyboard_break.h): the end hook, exit code 255, no message.
[[noreturn]] void keyboardBreak();

// "Runtime error 205 at 0000:0000.\r\n"
std::string formatStopLine(int code);

// The final step of every end: by default _exit. A fuzz or test build installs a hook
// that leaves by other means (throw, longjmp); it must not return.
using ExitHook = void (*)(int exitCode);
void setExitHook(ExitHook hook);

}  // namespace samples

#endif  // LIB_STOP_H_
