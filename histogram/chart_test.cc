#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "histogram/builds.h"
#include "histogram/chart_layout.h"
#include "lib/language.h"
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

constexpr std::int16_t MaxX = 639, MaxY = 479;  // the worked example's 640 x 480 screen
constexpr std::int16_t ModeMaxY = 199;          // the screen mode the chart is drawn in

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

// With --fit the twelve items come first and unchanged; then each bar's expected level
// (dots inside its sides, a spot at its centre) and the legend with its sample mark.
TEST(ChartLayout, FitMarksAfterTheTwelveItems) {
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartLayout l = computeChartLayout(s.input, MaxX, MaxY);
  const ChartDrawing plain = chartDrawing(s.input, l, labels);
  Real6 expected[11] = {};
  for (int i = 1; i <= 10; ++i) expected[i] = real6Constant(1, 10);
  expected[5] = real6Constant(1, 8);  // 400 x 1/8 = 50 pixels
  expected[6] = Real6{};              // on the axis
  s.input.ExpFreq = expected;
  s.input.legend = "Normal law";
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  ASSERT_EQ(21 + 2 * 10 + 3, d.count);
  for (int n = 0; n < 21; ++n) {
    expectItem({plain.items[n].kind, plain.items[n].x1, plain.items[n].y1, plain.items[n].x2,
                plain.items[n].y2},
               d.items[n], "designed item");
    EXPECT_EQ(plain.items[n].text, d.items[n].text);
  }
  constexpr auto Dots = ChartItemKind::Dots;
  constexpr auto Spot = ChartItemKind::Spot;
  for (int i = 1; i <= 10; ++i) {
    const int x1 = 49 + 45 * i;
    const int y = i == 5 ? 384 - 50 : i == 6 ? 384 : 384 - 40;  // 400 x Real6(1/10) = 40.0..
    const std::string what = "bar " + std::to_string(i);
    expectItem({Dots, x1 + 1, y, x1 + 44, y}, d.items[21 + 2 * (i - 1)], what.c_str());
    expectItem({Spot, x1 + 22, y}, d.items[22 + 2 * (i - 1)], what.c_str());
  }
  // The legend at Trunc(479 x 0.9) = 431, its mark in the middle of the text's cell.
  expectItem({Dots, 49, 434, 65, 434}, d.items[41], "legend dots");
  expectItem({Spot, 57, 434}, d.items[42], "legend spot");
  expectItem({Text, 73, 431}, d.items[43], "legend");
  EXPECT_EQ("Normal law", d.items[43].text);
}

// The marks in pixels: every other pixel of the level inside the bar, a 3 x 3 spot.
TEST(ChartDrawing, DotsAndSpotPixels) {
  ChartDrawing d;
  d.items[d.count++] = ChartItem{ChartItemKind::Dots, 10, 5, 16, 5, {}};
  d.items[d.count++] = ChartItem{ChartItemKind::Spot, 30, 20, 0, 0, {}};
  auto frame = std::make_unique<Framebuffer>();
  drawChart(d, *frame);
  int lit = 0;
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x) {
      const bool dot = y == 5 && x >= 10 && x <= 16 && x % 2 == 0;
      const bool spot = x >= 29 && x <= 31 && y >= 19 && y <= 21;
      const bool on = frame->pixel(x, y) != Framebuffer::Black;
      EXPECT_EQ(dot || spot, on) << x << "," << y;
      lit += on;
    }
  EXPECT_EQ(4 + 9, lit);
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
  const ChartLayout l = computeChartLayout(s.input, MaxX, ModeMaxY);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  EXPECT_EQ(160, d.items[1].y1);
  EXPECT_EQ(160, d.items[1].y2);
  auto fb = std::make_unique<Framebuffer>();
  drawChart(d, *fb);
  const ChartItem& bar = d.items[1];
  for (int x = bar.x1 + 1; x < bar.x2; ++x) {
    EXPECT_EQ(Framebuffer::White, fb->pixel(x, 160)) << x;
    EXPECT_EQ(Framebuffer::Black, fb->pixel(x, 159)) << x;
  }
}

TEST(ChartLayout, TheScreenModeIs640By200) {
  const auto fb = std::make_unique<Framebuffer>();
  EXPECT_EQ(MaxX, fb->maxX());
  EXPECT_EQ(ModeMaxY, fb->maxY());
}

// Every build at 640 x 200, from one bin to 39: the slots, the tallest bar (the screen
// rule gives MaxY div 2 = 99 pixels here) and the items that do not depend on K.
TEST(ChartLayout, EveryBuildAt640By200) {
  struct Case {
    const HistogramBuild& build;
    std::int16_t K;
    int barWidth;
    int tallest;
  };
  const Case Cases[] = {
      {BuildH3, 1, 249, 99},  {BuildH3, 10, 45, 99},  {BuildH3, 39, 12, 99},
      {BuildH, 1, 249, 100},  {BuildH, 12, 38, 100},  {BuildH, 39, 12, 100},
      {BuildH1, 1, 249, 100}, {BuildH1, 39, 12, 100}, {BuildH2, 1, 249, 100},
      {BuildH2, 39, 12, 100},
  };
  for (const Case& c : Cases) {
    const std::string what = std::string(c.build.programName) + " K=" + std::to_string(c.K);
    // Bin 1 holds a quarter of the values, the others share the rest: exact heights.
    Sample s(c.K, {}, 1, c.build.scale);
    for (int i = 1; i <= c.K; ++i) s.relFreq[i] = real6Constant(1, 4 * c.K);
    s.relFreq[1] = real6Constant(1, 4);
    s.input.MaxRelFreq = s.relFreq[1];
    const ChartLayout l = computeChartLayout(s.input, MaxX, ModeMaxY);
    EXPECT_EQ(c.barWidth, l.BarWidth) << what;
    EXPECT_EQ(49, l.BarOrigin) << what;
    EXPECT_EQ(160, l.Baseline) << what;
    const ChartLabels labels = buildChartLabels(s.input);
    const ChartDrawing d = chartDrawing(s.input, l, labels);
    ASSERT_EQ(c.K + 11, d.count) << what;
    expectItem({Rect, 49 + c.barWidth, 160 - c.tallest, 49 + 2 * c.barWidth, 160}, d.items[0],
               what.c_str());
    EXPECT_EQ(49 + (c.K + 1) * c.barWidth, d.items[c.K - 1].x2) << what;
    const struct {
      Item item;
      const char* what;
    } rest[] = {
        {{Line, 44, 160, 599, 160}, "horizontal axis"},
        {{Line, 44, 160, 44, 19}, "vertical axis"},
        {{Rect, 299, 3, 559, 49}, "frame"},
        {{Text, 311, 14}, "mean"},
        {{Text, 311, 24}, "standard deviation"},
        {{Text, 54, 11}, "Frequency"},
        {{Text, 1, 56}, "maximum mark"},
        {{Text, 1, 106}, "half-maximum mark"},
        {{Text, 599, 162}, "Var"},
        {{Text, 24 + c.barWidth, 162}, "minimum"},
        {{Text, 29 + (c.K + 1) * c.barWidth, 162}, "maximum"},
    };
    for (int n = 0; n < 11; ++n)
      expectItem(rest[n].item, d.items[c.K + n], (what + " " + rest[n].what).c_str());
  }
}

// The row of a mark's hyphens in the framebuffer: the first row of the mark's sixth
// cell (its first hyphen) that has a white pixel left of the vertical axis.
int hyphenRow(const Framebuffer& fb, const ChartItem& mark) {
  for (int row = 0; row < FontCellSize; ++row)
    for (int x = mark.x1 + 5 * FontCellSize; x < 44; ++x)
      if (fb.pixel(x, mark.y1 + row) == Framebuffer::White) return mark.y1 + row;
  return -1000;
}

// At 200 lines both marks run level with the bars they label, in every build: the
// tallest bar and a bar of half its height. At 480 lines the 100-pixel builds miss.
TEST(ChartDrawing, MarksLevelWithTheBarsTheyLabel) {
  struct Case {
    std::initializer_list<int> counts;  // the tallest in bin 1, half of it in bin 2
    int n;
  };
  const Case Samples[] = {
      {{4, 2, 1, 1}, 8},   {{40, 20, 20, 10, 10}, 100}, {{64, 32, 64}, 200},
      {{6, 3, 1}, 10},     {{2, 1, 1, 1, 1, 1}, 7},  // hist_h3: the tallest bar 98 pixels high
      {{150, 75, 75}, 300}};
  for (const HistogramBuild* build : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    for (const Case& c : Samples)
      for (const std::int16_t maxY : {ModeMaxY, MaxY}) {
        const std::string what = std::string(build->programName) + " " +
                                 std::to_string(*c.counts.begin()) + "/" + std::to_string(c.n) +
                                 " MaxY " + std::to_string(maxY);
        Sample s(static_cast<std::int16_t>(c.counts.size()), c.counts, c.n, build->scale);
        const ChartLayout l = computeChartLayout(s.input, MaxX, maxY);
        const ChartLabels labels = buildChartLabels(s.input);
        const ChartDrawing d = chartDrawing(s.input, l, labels);
        const int K = s.input.K;
        const ChartItem& tallest = d.items[0];
        const ChartItem& half = d.items[1];
        if (maxY != ModeMaxY) {
          // The design's own 640 x 480 example: the 100-pixel bars stand far below.
          if (build->scale == VerticalScale::HundredPixels) {
            EXPECT_GT(tallest.y1 - (d.items[K + 6].y1 + 3), 100) << what;
          }
          continue;
        }
        auto fb = std::make_unique<Framebuffer>();
        drawChart(d, *fb);
        const int maxRow = hyphenRow(*fb, d.items[K + 6]);
        const int halfRow = hyphenRow(*fb, d.items[K + 7]);
        // Under the screen rule about half the frequencies make VScale fall just short
        // of 99 / MaxRelFreq, and the tallest bar one pixel lower: a row more.
        const int shortfall =
            build->scale == VerticalScale::Screen ? 99 - (l.Baseline - tallest.y1) : 0;
        EXPECT_LE(std::abs(maxRow - tallest.y1), 2 + shortfall)
            << what << ": mark " << maxRow << ", bar " << tallest.y1;
        EXPECT_LE(std::abs(halfRow - half.y1), 2)
            << what << ": mark " << halfRow << ", bar " << half.y1;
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

// In English the labels say what they show; "Value" still ends inside the 640-pixel
// screen. Back in Russian, the designed texts.
TEST(ChartLabels, EnglishLabels) {
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  s.input.summary = SampleSummary{real6Constant(21, 4), real6Constant(26, 10), real6Constant(-3, 2),
                                  real6Constant(12345678, 1000)};
  setLanguage(Language::English);
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartLayout l = computeChartLayout(s.input, 639, 199);
  const ChartDrawing drawing = chartDrawing(s.input, l, labels);
  setLanguage(Language::Russian);
  EXPECT_EQ("Sample mean =   5.250", labels.MeanLabel);
  EXPECT_EQ("Sample std. dev. =   2.600", labels.StdDevLabel);
  std::vector<std::string> texts;
  for (int n = 0; n < drawing.count; ++n) {
    const ChartItem& item = drawing.items[n];
    if (item.kind != ChartItemKind::Text) continue;
    texts.emplace_back(item.text);
    EXPECT_LE(item.x1 + 8 * static_cast<int>(item.text.size()), 640) << item.text;
  }
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Value"));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Relative frequency"));
  EXPECT_EQ("Sampl mean =   5.250", buildChartLabels(s.input).MeanLabel);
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

// The ten bins of the worked example in the screen mode: Baseline 160, the tallest bar
// 100 pixels high (the others 33), the axes, the frame and every text's glyphs.
TEST(ChartDrawing, TenBinsInTheFramebuffer) {
  Sample s(10, {1, 1, 1, 1, 3, 1, 1, 1, 1, 1}, 12, VerticalScale::HundredPixels);
  const auto fb = std::make_unique<Framebuffer>();
  const ChartLayout l = computeChartLayout(s.input, fb->maxX(), fb->maxY());
  const ChartLabels labels = buildChartLabels(s.input);
  const ChartDrawing d = chartDrawing(s.input, l, labels);
  drawChart(d, *fb);
  auto white = [&fb](int x, int y) { return fb->pixel(x, y) == Framebuffer::White; };
  // Bar outlines: both sides and the top; the inside stays black.
  for (int i = 1; i <= 10; ++i) {
    const int x1 = 49 + 45 * i, x2 = x1 + 45, top = i == 5 ? 60 : 127;
    for (int y = top; y <= 160; ++y) {
      EXPECT_TRUE(white(x1, y) && white(x2, y)) << "bar " << i << " y " << y;
    }
    for (int x = x1; x <= x2; ++x) EXPECT_TRUE(white(x, top)) << "bar " << i << " x " << x;
    EXPECT_FALSE(white(x1 + 20, top - 1)) << "above bar " << i;
    EXPECT_FALSE(white(x1 + 20, top + 1)) << "inside bar " << i;
  }
  // Axes and frame, end points included.
  for (int x = 44; x <= 599; ++x) EXPECT_TRUE(white(x, 160)) << x;
  EXPECT_FALSE(white(43, 160));
  EXPECT_FALSE(white(600, 160));
  for (int y = 19; y <= 160; ++y) EXPECT_TRUE(white(44, y)) << y;
  EXPECT_FALSE(white(44, 18));
  for (int x = 299; x <= 559; ++x) EXPECT_TRUE(white(x, 3) && white(x, 49)) << x;
  for (int y = 3; y <= 49; ++y) EXPECT_TRUE(white(299, y) && white(559, y)) << y;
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
  EXPECT_FALSE(white(311, 13));
  EXPECT_FALSE(white(599, 161));
}

}  // namespace
}  // namespace samples
