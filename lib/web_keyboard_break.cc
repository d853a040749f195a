// The keyboard break of the browser build: the module's host notes Ctrl-C (typed in the
// page's terminal, or SIGINT to the command-line runner) and the console asks it at each
// operation, as the native build looks at its signal flag.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "lib/keyboard_break.h"
#include "lib/stop.h"

EM_JS(int, samplesHostBreakTyped, (), { return Module.samplesHost.breakTyped() ? 1 : 0; });

namespace samples {

// The host notes Ctrl-C itself; nothing to install.
void installKeyboardBreak() {}

bool keyboardBreakTyped() { return samplesHostBreakTyped() != 0; }

void checkKeyboardBreak() {
  if (keyboardBreakTyped()) keyboardBreak();
}

}  // namespace samples
