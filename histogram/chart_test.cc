#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "histogram/chart_layout.h"
#include "screen/font8x8.h"
#include "screen/framebuffer.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

// A chart's input with K bins of the given counts out of n values.
struct Sample {
  Real6 relFreq[40] = {};
  ChartInput input{};

  Sample(std::int16_t K, std::initializer_list<int> counts, int n, VerticalScale scale) {
    input.K = K;
    input.RelFreq = relFreq;
    input.scale = scale;
    int i = 1, most = 0;
    for (int c : counts) {
      relFreq[i++] = real6Constant(c, n);
      most = c > most ? c : most;
    }
    input.MaxRelFreq = real6Constant(most, n);
    input.summary = SampleSummary{real6Constant(21, 4), real6Constant(26, 10), real6Constant(1, 1),
                                  real6Constant(10, 1)};
  }
};

constexpr std::int16_t MaxX = 639, MaxY = 479;  // the 640 x 480 screen

struct Item {
  ChartItemKind kind;
  int x1, y1, x2 = 0, y2 = 0;
};

void expectItem(const Item& expected, const ChartItem& got, const char* what) {
  EXPECT_EQ(expected.kind, got.kind) << what;
  EXPECT_EQ(expected.x1, got.x1) << what;
  EXPECT_EQ(expected.y1, got.y1) << what;
  if (expected.kind != ChartItemKind::Text) {
    EXPECT_EQ(expected.x2, got.x2) << what;
    EXPECT_EQ(expected.y2, got.y2) << what;
  }
}

constexpr auto Rect = ChartItemKind::Rectangle;
constexpr auto Line = ChartItemKind::Line;
constexpr auto Text = ChartItemKind::Text;

TEST(ChartLayout, WorkedExampleTenBinsOn640By480) {
  // 12 values, bin 5 holds 3 of them: heights 100 x (1/12) / (3/12).
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
  EXPECT_EQ(45, l.BarWidth);
  EXPECT_EQ(49, l.BarOrigin);
  EXPECT_EQ(384, l.Baseline);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  ASSERT_EQ(10 + 11, d.count);
  for (int i = 1; i <= 10; ++i) {
    const int height = i == 5 ? 100 : 33;  // 400 x Real6(1/12) = 33.33...
    expectItem({Rect, 49 + 45 * i, 384 - height, 94 + 45 * i, 384}, d.items[i - 1],
               ("bar " + std::to_string(i)).c_str());
  }
  EXPECT_EQ(94, d.items[0].x1);
  EXPECT_EQ(544, d.items[9].x2);
  const struct {
    Item item;
    const char* what;
    std::string_view text;
  } rest[] = {
      {{Line, 44, 384, 599, 384}, "horizontal axis", {}},
      {{Line, 44, 384, 44, 47}, "vertical axis", {}},
      {{Rect, 299, 7, 559, 119}, "frame", {}},
      {{Text, 311, 35}, "mean", labels.MeanLabel},
      {{Text, 311, 59}, "standard deviation", labels.StdDevLabel},
      {{Text, 54, 28}, "Frequency", "Frequency"},
      {{Text, 1, 136}, "maximum mark", labels.maxMark},
      {{Text, 1, 256}, "half-maximum mark", labels.halfMark},
      {{Text, 599, 390}, "Var", "Var"},
      {{Text, 69, 390}, "minimum", labels.minText},
      {{Text, 524, 390}, "maximum", labels.maxText},
  };
  for (int n = 0; n < 11; ++n) {
    expectItem(rest[n].item, d.items[10 + n], rest[n].what);
    if (rest[n].item.kind == Text) {
      EXPECT_EQ(rest[n].text, d.items[10 + n].text) << rest[n].what;
    }
  }
}

TEST(ChartLayout, BarWidthAndSlotsForOneAndThirtyNineBins) {
  struct Case {
    std::int16_t K;
    int barWidth;
    int maximumX;  // Trunc(639 x 0.046875) + (K + 1) x BarWidth
  };
  for (const Case c :
       {Case{1, 249, 29 + 2 * 249}, Case{39, 12, 29 + 40 * 12}, Case{2, 166, 29 + 3 * 166}}) {
    Sample s(c.K, {}, 1, VerticalScale::HundredPixels);
    for (int i = 1; i <= c.K; ++i) s.relFreq[i] = real6Constant(1, c.K);
    s.input.MaxRelFreq = real6Constant(1, c.K);
    const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
    EXPECT_EQ(c.barWidth, l.BarWidth) << c.K;
    const ChartLabels labels = buildChartLabels(s.input);
    const ChartDrawing d = chartDrawing(s.input, l, labels);
    ASSERT_EQ(c.K + 11, d.count);
    // Slot 0 stays empty; bar i fills slot i; the last bar ends K + 1 slots from BarOrigin.
    EXPECT_EQ(49 + c.barWidth, d.items[0].x1) << c.K;
    EXPECT_EQ(49 + (c.K + 1) * c.barWidth, d.items[c.K - 1].x2) << c.K;
    EXPECT_EQ(24 + c.barWidth, d.items[c.K + 9].x1) << c.K;  // the minimum text
    EXPECT_EQ(c.maximumX, d.items[c.K + 10].x1) << c.K;
  }
}

TEST(ChartLayout, TallestBarInBothScaleRules) {
  // For every relative frequency c / n of a sample of up to 500 values, the tallest bar
  // is MaxY div 2 = 239 pixels high under the screen rule and 100 under the other, or
  // one less where the Real6 VScale falls just short; exactly so for powers of two.
  int shortScreen = 0, shortHundred = 0;
  for (int n = 2; n <= 500; n += 7)
    for (int c = 1; c <= n; ++c) {
      for (const VerticalScale scale : {VerticalScale::Screen, VerticalScale::HundredPixels}) {
        Sample s(1, {c}, n, scale);
        const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
        const ChartLabels labels = buildChartLabels(s.input);
        const ChartItem bar = chartDrawing(s.input, l, labels).items[0];
        const int height = bar.y2 - bar.y1;
        const int full = scale == VerticalScale::Screen ? 239 : 100;
        ASSERT_TRUE(height == full || height == full - 1) << c << "/" << n << ": " << height;
        if (height != full) ++(scale == VerticalScale::Screen ? shortScreen : shortHundred);
        if ((n & (n - 1)) == 0 && (c & (c - 1)) == 0) {
          EXPECT_EQ(full, height) << c << "/" << n;
        }
      }
    }
  // The truncation of a product that falls just short does happen.
  EXPECT_GT(shortScreen, 0);
  EXPECT_GT(shortHundred, 0);
}

TEST(ChartLayout, ZeroFrequencyBarLiesOnTheAxis) {
  Sample s(3, {2, 0, 1}, 3, VerticalScale::Screen);
  const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  EXPECT_EQ(384, d.items[1].y1);
  EXPECT_EQ(384, d.items[1].y2);
  auto fb = std::make_unique<Framebuffer>();
  drawChart(d, *fb);
  const ChartItem& bar = d.items[1];
  for (int x = bar.x1 + 1; x < bar.x2; ++x) {
    EXPECT_EQ(Framebuffer::White, fb->pixel(x, 384)) << x;
    EXPECT_EQ(Framebuffer::Black, fb->pixel(x, 383)) << x;
  }
}

TEST(ChartLayout, CoordinatesFollowTheScreenSize) {
  // 800 x 600 (MaxX 799, MaxY 599), K = 10.
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::Screen);
  const ChartLayout l = computeChartLayout(s.input, 799, 599);
  EXPECT_EQ(56, l.BarWidth);   // 799 x 0.78125 / 11 = 56.7
  EXPECT_EQ(62, l.BarOrigin);  // 62.4
  EXPECT_EQ(480, l.Baseline);  // 599 - 119
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  EXPECT_EQ(480 - 299, d.items[4].y1);  // VScale 299 / 0.25
  expectItem({Line, 56, 480, 749, 480}, d.items[10], "horizontal axis");
  expectItem({Line, 56, 480, 56, 59}, d.items[11], "vertical axis");
  expectItem({Rect, 374, 9, 699, 149}, d.items[12], "frame");
  expectItem({Text, 389, 44}, d.items[13], "mean");              // 389.5, 44.9
  expectItem({Text, 1, 170}, d.items[16], "maximum mark");       // 170.7
  expectItem({Text, 1, 320}, d.items[17], "half-maximum mark");  // 320.4
  expectItem({Text, 749, 488}, d.items[18], "Var");              // 488.1
}

TEST(ChartLayout, CoordinatesKeepTheirLow16Bits) {
  // A relative frequency far above the maximum puts a bar's top beyond -32768.
  Sample s(1, {1}, 1, VerticalScale::HundredPixels);
  s.relFreq[1] = real6Constant(400, 1);  // 40000 pixels high: 384 - 40000 = -39616
  const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
  const ChartLabels labels = buildChartLabels(s.input);
  EXPECT_EQ(-39616 + 65536, chartDrawing(s.input, l, labels).items[0].y1);
}

TEST(ChartLabels, TextsByteForByte) {
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  s.input.summary = SampleSummary{real6Constant(21, 4), real6Constant(26, 10), real6Constant(-3, 2),
                                  real6Constant(12345678, 1000)};
  const ChartLabels labels = buildChartLabels(s.input);
  EXPECT_EQ("Sampl mean =   5.250", labels.MeanLabel);
  EXPECT_EQ("Sampl geom. mean =   2.600", labels.StdDevLabel);
  EXPECT_EQ("0.250- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -",
            labels.maxMark);
  EXPECT_EQ("0.125- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -",
            labels.halfMark);
  EXPECT_EQ(5u + 67u, labels.maxMark.size());
  EXPECT_EQ(5u + 63u, labels.halfMark.size());
  EXPECT_EQ(" -1.500", labels.minText);
  EXPECT_EQ("12345.678", labels.maxText);  // wider than 7: not cut
}

TEST(ChartLabels, HalfMarkRoundsTheUnstoredHalf) {
  struct Case {
    int count, n;
    const char* maxMark;
    const char* halfMark;
  };
  const Case cases[] = {
      {1, 12, "0.083", "0.042"},  // 0.041666...
      {1, 1, "1.000", "0.500"},
      {7, 500, "0.014", "0.007"},
      {3, 400, "0.008", "0.004"},  // 0.0075 and 0.00375
  };
  for (const Case& c : cases) {
    Sample s(1, {c.count}, c.n, VerticalScale::Screen);
    const ChartLabels labels = buildChartLabels(s.input);
    EXPECT_EQ(c.maxMark, labels.maxMark.substr(0, 5)) << c.count << "/" << c.n;
    EXPECT_EQ(c.halfMark, labels.halfMark.substr(0, 5)) << c.count << "/" << c.n;
  }
}

TEST(ChartDrawing, WorkedExampleInTheFramebuffer) {
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  auto fb = std::make_unique<Framebuffer>();
  drawChart(d, *fb);
  auto white = [&fb](int x, int y) { return fb->pixel(x, y) == Framebuffer::White; };
  // Bar outlines: both sides and the top; the inside stays black.
  for (int i = 1; i <= 10; ++i) {
    const int x1 = 49 + 45 * i, x2 = x1 + 45, top = i == 5 ? 284 : 351;
    for (int y = top; y <= 384; ++y) {
      EXPECT_TRUE(white(x1, y) && white(x2, y)) << "bar " << i << " y " << y;
    }
    for (int x = x1; x <= x2; ++x) EXPECT_TRUE(white(x, top)) << "bar " << i << " x " << x;
    EXPECT_FALSE(white(x1 + 20, top - 1)) << "above bar " << i;
    EXPECT_FALSE(white(x1 + 20, top + 1)) << "inside bar " << i;
  }
  // Axes and frame, end points included.
  for (int x = 44; x <= 599; ++x) EXPECT_TRUE(white(x, 384)) << x;
  EXPECT_FALSE(white(43, 384));
  EXPECT_FALSE(white(600, 384));
  for (int y = 47; y <= 384; ++y) EXPECT_TRUE(white(44, y)) << y;
  EXPECT_FALSE(white(44, 46));
  for (int x = 299; x <= 559; ++x) EXPECT_TRUE(white(x, 7) && white(x, 119)) << x;
  for (int y = 7; y <= 119; ++y) EXPECT_TRUE(white(299, y) && white(559, y)) << y;
  // Every text's glyphs from the top-left corner of its first cell.
  for (int n = 10 + 3; n < d.count; ++n) {
    const ChartItem& t = d.items[n];
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const std::uint8_t* glyph = Font8x8[static_cast<unsigned char>(t.text[i]) - 32];
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if ((glyph[row] & (0x80 >> col)) != 0) {
            const int x = t.x1 + 8 * static_cast<int>(i) + col;
            if (x < 640) {
              EXPECT_TRUE(white(x, t.y1 + row)) << t.text << " " << i;
            }
          }
    }
  }
  // The row above each text is the frame's or empty, never the text's own.
  EXPECT_FALSE(white(311, 34));
  EXPECT_FALSE(white(599, 389));
}

}  // namespace
}  // namespace samples
