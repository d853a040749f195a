// The chart as data: its labels, its layout values and its twelve drawing items with
// their coordinates, computed for a screen of MaxX + 1 by MaxY + 1 pixels. Nothing here
// opens a screen, so the coordinates can be checked without a window.
//
// Every coordinate is a product formed in Extended from exact operands, cut toward zero,
// of which only the low 16 bits count. The real operations stop as Extended's do: a
// MaxRelFreq of 0 stops with 200 in the vertical scale.
#ifndef HISTOGRAM_CHART_LAYOUT_H_
#define HISTOGRAM_CHART_LAYOUT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "histogram/binning.h"
#include "lib/real6.h"
#include "lib/sample_summary.h"
#include "screen/framebuffer.h"

namespace samples {

enum class VerticalScale { Screen, HundredPixels };  // hist_h3; hist_h, hist_h1, hist_h2

struct ChartInput {
  std::int16_t K;        // 1..MaxBinCount
  const Real6* RelFreq;  // RelFreq[1..K]; [0] unused
  Real6 MaxRelFreq;
  SampleSummary summary;
  VerticalScale scale;
  // With --fit: the law's expected frequencies ExpFreq[1..K] and the legend naming it
  // (fitted_law.h); without, nullptr and nothing more is drawn.
  const Real6* ExpFreq = nullptr;
  std::string_view legend = {};
  // Another program's own chart (sample_study's): the box's two captions, in place of
  // the designed ones; empty, the designed ones.
  std::string_view meanCaption = {};
  std::string_view stdDevCaption = {};
};

// The texts of the chart, each at most 255 bytes.
struct ChartLabels {
  std::string MeanLabel;    // "Sampl mean = " and Mean, width 7, 3 decimals
  std::string StdDevLabel;  // "Sampl geom. mean = " and StdDev (it is the deviation)
  std::string maxMark;      // MaxRelFreq, width 5, 3 decimals, and 34 spaced hyphens
  std::string halfMark;     // MaxRelFreq / 2 (not rounded to Real6), and 32 hyphens
  std::string minText;      // Min, width 7, 3 decimals
  std::string maxText;      // Max, width 7, 3 decimals
};

ChartLabels buildChartLabels(const ChartInput& input);

struct ChartLayout {
  std::int16_t MaxX;
  std::int16_t MaxY;
  std::int16_t BarWidth;
  std::int16_t BarOrigin;
  std::int16_t Baseline;
  Real6 VScale;  // pixels per unit of relative frequency
};

ChartLayout computeChartLayout(const ChartInput& input, std::int16_t MaxX, std::int16_t MaxY);

// Dots: every other pixel of the row y1 from x1 to x2; Spot: the 3 x 3 pixels around
// (x1, y1). The fitted law's marks, which a black-and-white picture shows as clearly as
// the bars.
enum class ChartItemKind : std::uint8_t { Rectangle, Line, Text, Dots, Spot };

struct ChartItem {
  ChartItemKind kind;
  std::int16_t x1, y1, x2, y2;  // a text, dots and a spot use (x1, y1); dots x2 too
  std::string_view text;        // into the labels or a constant
};

// The twelve items in drawing order, each position a fraction of MaxX or MaxY:
//   1. The bars (one rectangle each), in slots 1..K of width BarWidth from BarOrigin.
//   2. The horizontal axis.
//   3. The vertical axis.
//   4. The frame of the statistics box.
//   5, 6. The mean and the standard deviation labels in the box.
//   7. The caption of the vertical axis.
//   8, 9. The maximum and half-maximum frequency marks, from the left edge.
//   10. The caption of the horizontal axis.
//   11. The sample minimum, under the first bar.
//   12. The sample maximum, after the last bar.
// With ExpFreq (--fit), after them:
//   13. For each bar i, its expected level Baseline - Trunc(ExpFreq[i] x VScale): dots
//       across the bar inside its sides, and a spot at the bar's centre.
//   14. The legend at Trunc(MaxY x 0.9) from BarOrigin: a sample of the mark (dots over
//       16 pixels and a spot), then the legend text.
// REQUIRES: 1 <= input.K && input.K <= MaxBinCount (a larger K draws the first 39 bars)
struct ChartDrawing {
  std::array<ChartItem, 3 * MaxBinCount + 14> items;
  int count = 0;
};

// The text items point into labels, which must outlive the drawing.
ChartDrawing chartDrawing(const ChartInput& input, const ChartLayout& layout,
                          const ChartLabels& labels);

// The items into the framebuffer, in their order: the screen's, or one of a test.
void drawChart(const ChartDrawing& drawing, Framebuffer& frame);

// The chart's path from its input to its pixels, as the program takes it: the layout for
// the frame's size, the items, and their drawing into the frame. The items are returned
// and point into labels (buildChartLabels of the same input), which must outlive them.
ChartDrawing renderChart(const ChartInput& input, const ChartLabels& labels, Framebuffer& frame);

}  // namespace samples

#endif  // HISTOGRAM_CHART_LAYOUT_H_
