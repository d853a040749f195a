#include "screen/framebuffer.h"

#include <cstdlib>

#include "screen/font8x8.h"

namespace samples {

void Framebuffer::clear() {
  for (std::uint32_t& p : pixels_) p = Black;
}

void Framebuffer::plot(int x, int y) {
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;  // clipping
  pixels_[y * Width + x] = White;
}

std::uint32_t Framebuffer::pixel(int x, int y) const {
  if (x < 0 || x >= Width || y < 0 || y >= Height) return Black;
  return pixels_[y * Width + x];
}

void Framebuffer::line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // Bresenham over the whole 16-bit plane, so that a clipped line keeps the slope it has
  // on the full plane; int holds every difference and error term of 16-bit end points.
  int x = x1, y = y1;
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x, y);
    if (x == x2 && y == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Framebuffer::rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  line(x1, y1, x2, y1);
  line(x2, y1, x2, y2);
  line(x2, y2, x1, y2);
  line(x1, y2, x1, y1);
}

void Framebuffer::text(std::int16_t x, std::int16_t y, std::string_view s) {
  int cellX = x;
  for (const char ch : s) {
    const int code = static_cast<unsigned char>(ch);
    const std::uint8_t* glyph = nullptr;
    if (code >= FontFirstCode && code < FontFirstCode + FontGlyphCount)
      glyph = Font8x8[code - FontFirstCode];
    else if (code >= FontCyrillicFirstCode && code < FontCyrillicFirstCode + FontCyrillicCount)
      glyph = Font8x8Cyrillic[code - FontCyrillicFirstCode];
    if (glyph != nullptr) {
      for (int row = 0; row < FontCellSize; ++row)
        for (int col = 0; col < FontCellSize; ++col)
          if ((glyph[row] & (0x80u >> col)) != 0) plot(cellX + col, y + row);
    }
    cellX += FontCellSize;
    if (cellX >= Width) return;  // the rest lies right of the screen
  }
}

}  // namespace samples
