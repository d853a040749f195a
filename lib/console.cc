// Placeholder until the console lands.
#include "lib/console.h"

namespace samples {
void attachConsole(ConsoleInput*, ConsoleOutput*) {}
std::int32_t readInteger() { return 0; }
Extended readReal() { return Extended(); }
void skipLine() {}
void writeText(std::string_view, int) {}
void writeInteger(std::int32_t, int) {}
void writeReal(Extended, int) {}
void endLine() {}
void flushOutput() {}
void flushConsoleAtEnd() {}
void setInputIdleHook(InputIdleHook, void*) {}
bool consoleHasBufferedInput() { return false; }
}  // namespace samples
