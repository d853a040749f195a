// What the end of a run needs from the layers above it, registered from above so that
// the stops include nothing higher than themselves: the program's name (for the line of
// a muted run) and the end hook, which the console sets to its final flush. Before
// either is set the name is "?" and the end hook does nothing.
#ifndef LIB_RUN_END_H_
#define LIB_RUN_END_H_

namespace samples {

void setProgramName(const char* name);  // REQUIRES: name outlives the run
const char* programName();

using RunEndHook = void (*)();
// Returns the hook set before, for a hook that adds a step to it.
RunEndHook setRunEndHook(RunEndHook hook);
// Called by every end of a run (stop.h) before its own message; never stops.
void runEndHook();

// The removal of the run's temporary files (file_replacement.h), set when the first one
// is made: the last step of every end of a run, after its messages.
void setTemporaryRemoval(RunEndHook removal);
void removeTemporaryFiles();

}  // namespace samples

#endif  // LIB_RUN_END_H_
