// The pixels of the graphics screen: 640 x 200, one 32-bit ARGB value each, row by row
// from the top-left pixel. The chart's fractions were made for 200 lines: only there do
// its frequency marks come level with the bars they label. It is the whole truth of what
// the chart shows; a window or a picture only copies it, each row RowRepeat times, since
// the pixels of this mode are twice as tall as wide. Drawing uses the screen's defaults
// and nothing else: white on a black background, solid one-pixel lines, the 8x8 font at
// size 1, and clipping to the screen (a point outside is not drawn; coordinates may be
// anything a 16-bit signed integer holds).
#ifndef SCREEN_FRAMEBUFFER_H_
#define SCREEN_FRAMEBUFFER_H_

#include <cstdint>
#include <string_view>

namespace samples {

class Framebuffer {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 200;
  static constexpr int RowRepeat = 2;                  // shown rows per row: the pixels are tall
  static constexpr std::uint32_t Black = 0xFF000000u;  // background colour 0
  static constexpr std::uint32_t White = 0xFFFFFFFFu;  // the highest colour

  Framebuffer() { clear(); }

  std::int16_t maxX() const { return Width - 1; }
  std::int16_t maxY() const { return Height - 1; }

  void clear();  // all black
  // From (x1, y1) to (x2, y2), both end points drawn.
  void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  // The outline of the rectangle with opposite corners (x1, y1), (x2, y2), as four lines.
  void rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  // Left to right in cells of 8 x 8, the first cell's top-left pixel at (x, y). Only the
  // set pixels of a glyph are drawn; a byte outside 32..126 leaves its cell as it is.
  void text(std::int16_t x, std::int16_t y, std::string_view s);

  // White or black; outside the screen, black.
  std::uint32_t pixel(int x, int y) const;
  const std::uint32_t* pixels() const { return pixels_; }

 private:
  void plot(int x, int y);

  std::uint32_t pixels_[Width * Height];
};

}  // namespace samples

#endif  // SCREEN_FRAMEBUFFER_H_
