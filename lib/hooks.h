// The run's wiring in one place: every hook by which a lower layer calls into a higher
// one (or into a test), who sets it, and when. Each is a plain function pointer, set
// once in the order below; the lower layer calls it only where its header says.
//
//   before main   stop.cc          the C++ allocation failure handler: endForLackOfMemory
//                                  (so no allocation ever throws, the command line's too)
//   before main   system_console_web.cc  setExitHook(exitToHost): the browser build's
//                                  ends go back to the page
//   startProgram  program_start.cc setProgramName
//   startProgram  keyboard_break   setWriteInterruptHook(checkKeyboardBreak): a straight
//                                  write interrupted by a signal ends the run at once
//   startProgram  console.cc       setRunEndHook(flushConsoleAtEnd): every end writes out
//                                  what the console holds
//   startProgram  system_console   on a terminal, setRunEndHook again, chaining the one
//                                  before it: the terminal is given back to the shell
//   first temporary  file_replacement.cc  setTemporaryRemoval: the last step of every end
//   the chart     histogram/chart.cc  setInputIdleHook(pumpWindow) for the final wait
//                                  (and screen.h's setScreenInterruptCheck, which the
//                                  screen keeps beside lib/, not below it)
//   an end by a signal  stop.cc    setWritesEnding: each write gets a moment at most
//   a test or fuzz build           setExitHook: a run ends by other means than _exit
//
// The order of one end of a run (stop.h): the run end hook, the end's own message, the
// temporaries removed, the exit hook or _exit.
#ifndef LIB_HOOKS_H_
#define LIB_HOOKS_H_

namespace samples {

void setProgramName(const char* name);  // REQUIRES: name outlives the run

using RunEndHook = void (*)();
// Returns the hook set before, for a hook that adds a step to it.
RunEndHook setRunEndHook(RunEndHook hook);
// The removal of the run's temporary files (file_replacement.h).
void setTemporaryRemoval(RunEndHook removal);

using WriteInterruptHook = void (*)();
void setWriteInterruptHook(WriteInterruptHook hook);
// The run is ending (a signal ended it): from now on each straight write waits a moment
// at most for its descriptor to take bytes, so that a held terminal (Ctrl-S) or a reader
// that stopped reading cannot hold the end; the bytes it would not take are given up.
void setWritesEnding();

// The final step of every end: by default _exit. A fuzz or test build installs a hook
// that leaves by other means (throw, longjmp); it must not return.
using ExitHook = void (*)(int exitCode);
void setExitHook(ExitHook hook);

// While the console waits for input with an idle hook set, it keeps a chart window
// alive: with a descriptor (a display connection) it sleeps on its input and that
// descriptor together and calls the hook each time the descriptor has something, so a
// window that waits costs no processor time; the hook must then handle all that has come
// in, leaving nothing queued. With no descriptor (-1) it calls the hook between slices of
// about 20 ms. A hook that returns true ends the wait as if a line end had been typed.
using InputIdleHook = bool (*)(void* context);
void setInputIdleHook(InputIdleHook hook, void* context, int descriptor = -1);

}  // namespace samples

#endif  // LIB_HOOKS_H_
