// The graphics screen of the histogram chart: our own 640 x 200 framebuffer, shown in a
// window on the user's desktop (x11 or wayland), each row twice, at a whole-number scale.
// Only the operations the chart needs.
//
// detectScreen finds a display without asking the user; openScreen opens the window in
// the detected mode, still hidden, with a cleared black screen and the drawing defaults
// of Framebuffer. Nothing is loaded from the current directory: the video driver is built
// in. screenResult is 0 after a successful open, a negative number after a failed
// detection or opening (ScreenError), with a one-line English text from
// screenErrorMessage. Drawing goes to the framebuffer; presentScreen copies it to the
// window. The screen is opened once and never closed.
#ifndef LIB_SCREEN_H_
#define LIB_SCREEN_H_

#include <cstdint>
#include <string_view>

namespace samples {

enum class ScreenError : std::int16_t {
  Ok = 0,
  NoDisplay = -2,    // no x11 or wayland display to show a window on
  NoWindow = -3,     // the display refused the window
  NoMemory = -5,     // no memory for the video subsystem, the window or its surface
  NotDetected = -6,  // openScreen without a detected display
  NoPicture = -7,    // the chart's picture file could not be written (--png)
};

struct ScreenMode {
  std::int16_t driver = 0;  // 0: none detected
  std::int16_t mode = 0;
};

ScreenMode detectScreen();
void openScreen(ScreenMode mode);
std::int16_t screenResult();
std::string_view screenErrorMessage(std::int16_t code);

std::int16_t screenMaxX();
std::int16_t screenMaxY();
void screenLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void screenRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void screenText(std::int16_t x, std::int16_t y, std::string_view s);

// Copies the framebuffer into the window (the whole frame each time); while the window
// is hidden it waits there for showScreen.
void presentScreen();
// Shows the window, hidden since openScreen, with the frame last presented.
void showScreen();
// Handles the window's pending events, all of them: repaints when uncovered or resized.
// True when the user pressed Enter in the window or closed it. For the console's idle
// hook, on screenEventDescriptor: the display connection, or -1 when there is none to
// wait on.
bool pumpScreenEvents();
int screenEventDescriptor();

}  // namespace samples

#endif  // LIB_SCREEN_H_
