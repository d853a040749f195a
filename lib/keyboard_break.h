// The keyboard break (Ctrl-C). The SIGINT handler only notes the break; the console
// acts on it at its next operation and the run ends there (stop.h keyboardBreak), so a
// break never cuts a console operation in half.
#ifndef LIB_KEYBOARD_BREAK_H_
#define LIB_KEYBOARD_BREAK_H_

namespace samples {

// SIGINT handled (whatever was inherited, no restart, so a wait ends at a break) and
// not blocked.
void installKeyboardBreak();

// Whether a break was typed since the start: async-signal-safe, no system call.
bool keyboardBreakTyped();

// A break typed since the last look ends the run here.
void checkKeyboardBreak();

}  // namespace samples

#endif  // LIB_KEYBOARD_BREAK_H_
