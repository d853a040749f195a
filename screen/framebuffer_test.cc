/*
 * Draws on a fresh screen and compares all its white pixels with an expected list, so that a pixel
 * too many fails as surely as a missing one. Lines and rectangles have lists written out or built
 * by loops. Text is compared through glyphPixels, which reads the same font table as the drawing:
 * those tests check place, order and clipping, not the shape of the letters.
 */
#include "screen/framebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "screen/font8x8.h"

namespace samples {
namespace {

using Points = std::vector<std::pair<int, int>>;

// The points come row by row and left to right. Vectors compare in order, so an expected list must
// be in this order too.
Points whitePixels(const Framebuffer& fb) {
  Points points;
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x)
      if (fb.pixel(x, y) == Framebuffer::White) points.emplace_back(x, y);
  return points;
}

// 500 KB of pixels: kept off the stack.
std::unique_ptr<Framebuffer> freshScreen() { return std::make_unique<Framebuffer>(); }

TEST(Framebuffer, StartsBlack) {
  auto fb = freshScreen();
  // The pixel array has no initial values of its own; it is black only because the constructor
  // calls clear.
  EXPECT_TRUE(whitePixels(*fb).empty());
  EXPECT_EQ(639, fb->maxX());
  EXPECT_EQ(199, fb->maxY());
}

TEST(FramebufferLine, DrawsBothEndPointsAndNothingElse) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  // From (0,0) to (6,2) the exact height at x = 2 is 0.67, so row 1 is nearest, and at x = 5 it is
  // 1.67, so row 2. The reversed line must give the same pixels.
  const Case cases[] = {
      {5, 5, 5, 5, {{5, 5}}},
      {3, 7, 6, 7, {{3, 7}, {4, 7}, {5, 7}, {6, 7}}},
      {6, 7, 3, 7, {{3, 7}, {4, 7}, {5, 7}, {6, 7}}},                          // right to left
      {2, 4, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},                          // upwards
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},                          // diagonal
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},  // nearest rows
      {6, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {1, 0, 3, 6, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}}},  // steep
  };
  for (const Case& c : cases) {
    auto fb = freshScreen();
    fb->line(c.x1, c.y1, c.x2, c.y2);
    Points expected = c.expected;
    std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    EXPECT_EQ(expected, whitePixels(*fb)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(FramebufferLine, ClipsWithoutWrappingIntoTheNextRow) {
  auto fb = freshScreen();
  // Without the clipping, x = 640 in row 10 would land on index 10 * 640 + 640, which is pixel (0,
  // 11).
  fb->line(635, 10, 700, 10);
  fb->line(-3, -3, 1, 1);
  fb->line(10, 198, 10, 600);
  Points expected;
  expected.emplace_back(0, 0);
  expected.emplace_back(1, 1);
  for (int x = 635; x <= 639; ++x) expected.emplace_back(x, 10);
  expected.emplace_back(10, 198);
  expected.emplace_back(10, 199);
  EXPECT_EQ(expected, whitePixels(*fb));
}

TEST(FramebufferLine, ExtremeCoordinatesKeepTheSlopeOfTheWholeLine) {
  auto fb = freshScreen();
  // The end points are 65535 apart, more than 16 bits can hold signed, so the differences have to
  // be formed in int.
  fb->line(-32768, 0, 32767, 0);            // through the whole screen width on row 0
  fb->line(32767, 32767, -32768, -32768);   // the main diagonal
  fb->line(-32768, -32768, -32768, 32767);  // wholly outside
  for (int x = 0; x < Framebuffer::Width; ++x) EXPECT_EQ(Framebuffer::White, fb->pixel(x, 0));
  for (int i = 1; i < Framebuffer::Height; ++i) EXPECT_EQ(Framebuffer::White, fb->pixel(i, i));
  // The row gives 640 pixels and the diagonal 200, with (0, 0) in both: 839. The third line must
  // add none.
  EXPECT_EQ(static_cast<std::size_t>(Framebuffer::Width + Framebuffer::Height - 1),
            whitePixels(*fb).size());
}

// The three corner pairs name the same 5 x 4 rectangle: 14 pixels of outline, while the 3 x 2
// inside stays black.
TEST(FramebufferRectangle, OutlineOnlyWithBothCornersOrders) {
  for (const auto& [x1, y1, x2, y2] :
       {std::tuple{10, 20, 14, 23}, std::tuple{14, 23, 10, 20}, std::tuple{14, 20, 10, 23}}) {
    auto fb = freshScreen();
    fb->rectangle(x1, y1, x2, y2);
    Points expected;
    for (int y = 20; y <= 23; ++y)
      for (int x = 10; x <= 14; ++x)
        if (y == 20 || y == 23 || x == 10 || x == 14) expected.emplace_back(x, y);
    EXPECT_EQ(expected, whitePixels(*fb)) << x1 << "," << y1;
  }
}

// Top and bottom fall on the same row and the sides shrink to single points; drawing a pixel again
// leaves it white.
TEST(FramebufferRectangle, ZeroHeightIsOneLine) {
  auto fb = freshScreen();
  fb->rectangle(94, 160, 139, 160);
  Points expected;
  for (int x = 94; x <= 139; ++x) expected.emplace_back(x, 160);
  EXPECT_EQ(expected, whitePixels(*fb));
}

// The glyph bits of s at (x, y), as the white pixels they must give.
Points glyphPixels(int x, int y, std::string_view s) {
  Points points;
  for (int row = 0; row < 8; ++row)
    for (std::size_t i = 0; i < s.size(); ++i) {
      const int code = static_cast<unsigned char>(s[i]);
      // A skipped byte still counts in i, so its cell stays empty and the next glyph keeps its
      // place. Cyrillic codes are skipped as well, so this helper serves ASCII texts only.
      if (code < 32 || code > 126) continue;
      for (int col = 0; col < 8; ++col) {
        // Computed in int because a cell may pass the 16-bit range: 32760 + 8 * 2 + 7 = 32783.
        const int px = x + 8 * static_cast<int>(i) + col, py = y + row;
        if ((Font8x8[code - 32][row] & (0x80 >> col)) != 0 && px >= 0 && px < Framebuffer::Width &&
            py >= 0 && py < Framebuffer::Height)
          points.emplace_back(px, py);
      }
    }
  std::sort(points.begin(), points.end(), [](auto a, auto b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  return points;
}

TEST(FramebufferText, GlyphCellsFromTheTopLeftCorner) {
  auto fb = freshScreen();
  fb->text(311, 35, "Var");
  EXPECT_EQ(glyphPixels(311, 35, "Var"), whitePixels(*fb));
  // 'V' of this font has its top-left pixel set: the cell starts exactly at (311, 35).
  EXPECT_EQ(Framebuffer::White, fb->pixel(311, 35));
  EXPECT_EQ(Framebuffer::Black, fb->pixel(310, 35));
  EXPECT_EQ(Framebuffer::Black, fb->pixel(311, 34));
}

TEST(FramebufferText, OtherBytesLeaveTheirCellAndAdvance) {
  auto fb = freshScreen();
  // The literal is split because "\xE9B" would be read as one escape. The two odd bytes must look
  // like the two spaces in the expected text.
  fb->text(0, 0,
           "A\x01\xE9"
           "B");
  EXPECT_EQ(glyphPixels(0, 0, "A  B"), whitePixels(*fb));
}

TEST(FramebufferText, ClippedAtEveryEdge) {
  // At x = -12 the first cell is wholly outside, the second shows its right half and the third is
  // complete; at 630 the second cell keeps two columns. The last two pairs leave the screen empty.
  for (const auto& [x, y] : {std::pair{-12, 5}, std::pair{630, 5}, std::pair{5, -4},
                             std::pair{5, 196}, std::pair{-32768, 0}, std::pair{32760, 0}}) {
    auto fb = freshScreen();
    fb->text(x, y, "HHH");
    EXPECT_EQ(glyphPixels(x, y, "HHH"), whitePixels(*fb)) << x << "," << y;
  }
}

TEST(Font8x8, SpaceIsEmptyAndEveryOtherGlyphHasPixels) {
  for (int c = 0; c < FontGlyphCount; ++c) {
    int bits = 0;
    for (int row = 0; row < 8; ++row) bits |= Font8x8[c][row];
    EXPECT_EQ(c == 0, bits == 0) << "code " << c + FontFirstCode;
  }
  for (int c = 0; c < FontCyrillicCount; ++c) {
    int bits = 0;
    for (int row = 0; row < 8; ++row) bits |= Font8x8Cyrillic[c][row];
    EXPECT_NE(0, bits) << "code " << c + FontCyrillicFirstCode;
  }
}

// The Cyrillic capitals of code page 866 are drawn in their cells; the codes around them
// are not.
TEST(FramebufferText, CyrillicCapitalsOfCodePage866) {
  auto fb = freshScreen();
  fb->text(8, 0, "\x83");  // Г: the top row and a stem two pixels wide
  Points expected;
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < (row == 0 ? 7 : 2); ++col) expected.emplace_back(8 + col, row);
  EXPECT_EQ(expected, whitePixels(*fb));
  fb = freshScreen();
  // 0x7F lies between the two glyph tables and 0xA0 just behind the second. Four empty cells of 8
  // pixels put the fifth at x = 32.
  fb->text(0, 0, "\x7F\xA0\xE0\xFF\x80");  // only the fifth cell, А, is drawn
  for (const auto& [x, y] : whitePixels(*fb)) EXPECT_GE(x, 32);
  // Without this, a screen with nothing drawn would pass the loop above.
  EXPECT_FALSE(whitePixels(*fb).empty());
}

}  // namespace
}  // namespace samples
