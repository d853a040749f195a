// The chart's drawing items on the graphics screen.
#ifndef HISTOGRAM_SCREEN_CANVAS_H_
#define HISTOGRAM_SCREEN_CANVAS_H_

#include <cstdint>
#include <string_view>

#include "lib/screen.h"

namespace samples {

// Passes lines, rectangles and texts with unchanged coordinates to the screen functions of
// lib/screen.h. It holds no state, so every instance draws on the same screen.
struct ScreenCanvas {
  void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    screenLine(x1, y1, x2, y2);
  }
  void rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    screenRectangle(x1, y1, x2, y2);
  }
  void text(std::int16_t x, std::int16_t y, std::string_view s) { screenText(x, y, s); }
};

}  // namespace samples

#endif  // HISTOGRAM_SCREEN_CANVAS_H_
