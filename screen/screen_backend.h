// What a display backend does for the portable screen (screen.h), which keeps the
// result code, the detection rule and the framebuffer. Each backend is one .cc that
// defines these functions, but for screenInterruptRequested, which the portable screen
// defines for them; a build links exactly one (the chart viewer's window, no screen, the
// page's canvas, ...). A backend never draws: it shows the framebuffer it is handed,
// whole.
#ifndef SCREEN_SCREEN_BACKEND_H_
#define SCREEN_SCREEN_BACKEND_H_

#include "screen/framebuffer.h"
#include "screen/screen.h"

namespace samples {

// Whether a display is there to open a window on: Ok or NoDisplay; NoAnswer or Lost
// when the display library had to be left (then no backend call does anything more).
// May be called again.
ScreenError detectDisplay();

// Called once, after a successful detection: a window for the framebuffer, titled
// `title`, still hidden (Framebuffer::RowRepeat rows per framebuffer row, scaled as the
// display allows). Ok, NoWindow or NoMemory; NoAnswer or Lost as for detectDisplay.
ScreenError openDisplay(const char* title);

// Only after a successful open. Ok, or Lost (or what else failed). Hidden, the window keeps the
// frame for showDisplay.
ScreenError presentFrame(const Framebuffer& frame);
// Shows the window with the frame last presented. Ok, NoAnswer or Lost.
ScreenError showDisplay();

struct DisplayEvents {
  bool repaint = false;                 // the window was uncovered, resized or restored
  bool ended = false;                   // Enter pressed in the window, or the window closed
  bool lost = false;                    // the connection to the display broke
  ScreenError why = ScreenError::Lost;  // when lost: Lost, or what else failed
};
// The pending events, without waiting; only after a successful open.
DisplayEvents pumpDisplayEvents();
// The descriptor that has input when events come, or -1.
int displayEventDescriptor();

// Whether the run is ending (setScreenInterruptCheck); safe in a signal handler.
// Defined by screen.cc, for the backends to call.
bool screenInterruptRequested();

}  // namespace samples

#endif  // SCREEN_SCREEN_BACKEND_H_
