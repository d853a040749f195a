// What the end of a run needs from the layers above it, registered from above so that
// the stops include nothing higher than themselves (the setters are in hooks.h): the
// program's name (for the line of a muted run), the end hook, which the console sets to
// its final flush, and the removal of the temporary files. Before either is set the name
// is "?" and the hooks do nothing.
#ifndef LIB_RUN_END_H_
#define LIB_RUN_END_H_

#include "lib/hooks.h"

namespace samples {

const char* programName();

// Called by every end of a run (stop.h) before its own message; never stops.
void runEndHook();

// The last step of every end of a run, after its messages.
void removeTemporaryFiles();

}  // namespace samples

#endif  // LIB_RUN_END_H_
