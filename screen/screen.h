// The graphics screen of the histogram chart: our own framebuffer in the screen's one
// mode (640 x 480), shown by a display backend (screen_backend.h). Only the operations
// the chart needs.
//
// detectScreen finds a display without asking the user; openScreen opens the window in
// the detected mode with a cleared black screen and the drawing defaults of
// Framebuffer. Nothing is loaded from the current directory. screenResult is 0 after a
// successful open, a negative number after a failed detection or opening
// (ScreenError), with a one-line English text from screenErrorMessage. The chart draws
// into screenFrame; presentScreen shows it. The screen is opened once and never closed.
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
  NoMemory = -5,     // no renderer or texture for the framebuffer
  NotDetected = -6,  // openScreen without a detected display
};

struct ScreenMode {
  std::int16_t driver = 0;  // 0: none detected
};

ScreenMode detectScreen();
// The title names the window where the display shows one (the program's name).
void openScreen(ScreenMode mode, const char* title);
std::int16_t screenResult();
std::string_view screenErrorMessage(std::int16_t code);

// The mode's largest coordinates: MaxX = 639, MaxY = 479.
std::int16_t screenMaxX();
std::int16_t screenMaxY();

// What the screen shows once presented; draw only after a successful open.
Framebuffer& screenFrame();

// Shows the framebuffer (the whole frame each time); nothing before a successful open.
void presentScreen();
// Handles the display's pending events: repaints when uncovered. True when the user
// pressed Enter in the window or closed it. For the console's idle hook.
bool pumpScreenEvents();

}  // namespace samples

#endif  // SCREEN_SCREEN_H_
