// The graphics screen of the histogram chart: our own 640 x 480 framebuffer, shown in a
// window on the user's desktop (x11 or wayland). Only the operations the chart needs.
//
// detectScreen finds a display without asking the user; openScreen opens the window in
// the detected mode with a cleared black screen and the drawing defaults of
// Framebuffer. Nothing is loaded from the current directory: the video driver is built
// in. screenResult is 0 after a successful open, a negative number after a failed
// detection or opening (ScreenError), with a one-line English text from
// screenErrorMessage. Drawing goes to the framebuffer; presentScreen copies it to the
// window. The screen is opened once and never closed.
//
// The display library never ends the run and never holds it: a display that does not
// answer within a few seconds fails the opening with NoAnswer, a connection that breaks
// fails the screen with Lost (one line on standard error says which), a protocol error is
// ignored, and Ctrl-C ends every wait with 255.
#ifndef LIB_SCREEN_H_
#define LIB_SCREEN_H_

#include <cstdint>
#include <string_view>

namespace samples {

enum class ScreenError : std::int16_t {
  Ok = 0,
  NoDisplay = -2,    // no x11 or wayland display to show a window on
  NoWindow = -3,     // the display refused the window
  NoMemory = -5,     // no renderer or texture for the framebuffer
  NotDetected = -6,  // openScreen without a detected display
  NoAnswer = -7,     // the display took the connection and said nothing for 4 seconds
  Lost = -8,         // the connection to the display broke (the server ended, xkill)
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

// Shows the framebuffer in the window (the whole frame each time).
void presentScreen();
// Handles the window's pending events: repaints when uncovered. True when the user
// pressed Enter in the window or closed it, or when the display was lost (screenResult
// then says so). For the console's idle hook.
bool pumpScreenEvents();

}  // namespace samples

#endif  // LIB_SCREEN_H_
