// The graphics screen of the histogram chart: our own framebuffer in the screen's one
// mode (640 x 200, tall pixels: shown each row twice, at a whole-number scale), shown by a
// display backend (screen_backend.h). Only the operations the chart needs.
//
// detectScreen finds a display without asking the user; openScreen opens the window in
// the detected mode, still hidden, with a cleared black screen and the drawing defaults
// of Framebuffer. Nothing is loaded from the current directory. screenResult is 0 after a
// successful open, a negative number after a failed detection or opening
// (ScreenError), with a one-line English text from screenErrorMessage. The chart draws
// into screenFrame; presentScreen copies it to the window, and showScreen shows the window
// (the chart is made ready before the Enter that shows it). The screen is opened once and
// never closed.
//
// The display library never ends the run and never holds it (natively it runs in the
// chart viewer, a process of its own): a display that does not answer within a few
// seconds fails the opening with NoAnswer, a connection that breaks fails the screen with
// Lost (screenResult then says so, also after a successful open), and a protocol error
// is ignored. An ending signal (Ctrl-C) noted while the screen waits for the display
// makes it return at once; the caller then ends the run.
#ifndef SCREEN_SCREEN_H_
#define SCREEN_SCREEN_H_

#include <cstdint>
#include <string_view>

#include "screen/framebuffer.h"

namespace samples {

enum class ScreenError : std::int16_t {
  Ok = 0,
  NoDisplay = -2,    // no display to show a window on
  NoWindow = -3,     // the display refused the window
  NoMemory = -5,     // no memory for the display libraries, the window or its surface
  NotDetected = -6,  // openScreen without a detected display
  NoAnswer = -7,     // the display took the connection and said nothing for 4 seconds
  Lost = -8,         // the connection to the display broke (the server ended, xkill)
  NoPicture = -9,    // the chart's picture file could not be written (--png)

  // What the chart viewer (a program of its own) says failed.
  NoDescriptor = -4,     // no file descriptor free for the display connection
  NoViewer = -10,        // the viewer could not be started
  ViewerEnded = -11,     // the viewer ended without a word (it crashed, or was killed)
  NoColours = -12,       // the display has fewer than 15 bits a pixel
  ScreenTooSmall = -13,  // the window does not fit the screen even at scale 1
};

struct ScreenMode {
  std::int16_t driver = 0;  // 0: none detected
};

ScreenMode detectScreen();
// The title names the window where the display shows one (the program's name).
void openScreen(ScreenMode mode, const char* title);
std::int16_t screenResult();
std::string_view screenErrorMessage(std::int16_t code);

// The mode's largest coordinates: MaxX = 639, MaxY = 199.
std::int16_t screenMaxX();
std::int16_t screenMaxY();

// What the screen shows once presented; draw only after a successful open.
Framebuffer& screenFrame();

// Copies the framebuffer to the window (the whole frame each time); while the window is
// hidden, it waits there for showScreen. Nothing before a successful open.
void presentScreen();
// Shows the window, hidden since openScreen, with the frame last presented.
void showScreen();
// Handles the display's pending events, all of them: repaints when uncovered or resized.
// True when the user pressed Enter in the window or closed it, or when the display was
// lost. For the console's idle hook, on screenEventDescriptor: the display connection,
// or -1 when there is none to wait on.
bool pumpScreenEvents();
int screenEventDescriptor();

// How the screen learns, inside a signal handler, that the run is ending (the keyboard
// break of the layer above): it must be async-signal-safe. Unset, only the signals
// blocked while the display library starts are looked at.
using ScreenInterruptCheck = bool (*)();
void setScreenInterruptCheck(ScreenInterruptCheck check);

}  // namespace samples

#endif  // SCREEN_SCREEN_H_
