/*
 * Holds one name and two hooks for the whole process; a setter replaces the earlier value.
 */
#include "lib/run_end.h"

namespace samples {

namespace {

const char* name = "?";
RunEndHook endHook = nullptr;
RunEndHook temporaryRemoval = nullptr;

}  // namespace

// Keeps the pointer, not a copy: the text must outlive its use.
void setProgramName(const char* programName) { name = programName; }

const char* programName() { return name; }

// Hands back the displaced hook, null if none was set.
RunEndHook setRunEndHook(RunEndHook hook) {
  const RunEndHook before = endHook;
  endHook = hook;
  return before;
}

void runEndHook() {
  if (endHook != nullptr) endHook();
}

void setTemporaryRemoval(RunEndHook removal) { temporaryRemoval = removal; }

void removeTemporaryFiles() {
  if (temporaryRemoval != nullptr) temporaryRemoval();
}

}  // namespace samples
