// Placeholder until the program start lands.
#include "lib/program_start.h"

namespace samples {
namespace {
const char* name = "?";
}
void startProgram(const char* programName) { name = programName; }
const char* programName() { return name; }
}  // namespace samples
