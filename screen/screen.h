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
  NoPicture = -7,    // the chart's picture file could not be written (--png)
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
// True when the user pressed Enter in the window or closed it. For the console's idle
// hook, on screenEventDescriptor: the display connection, or -1 when there is none to
// wait on.
bool pumpScreenEvents();
int screenEventDescriptor();

}  // namespace samples

#endif  // SCREEN_SCREEN_H_
