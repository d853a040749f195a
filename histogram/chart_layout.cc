/*
 * Turns a histogram's frequencies and summary into label texts, then pixel positions, then drawn
 * marks. buildChartLabels formats the numbers, computeChartLayout derives the bar width, origin,
 * baseline and scale from the screen size, and chartDrawing combines both into an ordered item
 * list that drawChart paints into a framebuffer. renderChart runs the last three for one frame,
 * with labels built beforehand. Data passes through arguments, except the captions, which come
 * from histogramTexts.
 */
#include "histogram/chart_layout.h"

#include "histogram/histogram_texts.h"
#include "lib/extended.h"
#include "lib/number_text.h"

namespace samples {

namespace {

// Only the low 16 bits of an integer result are a coordinate.
constexpr std::int16_t wrap16(std::int32_t v) {
  // Going through unsigned types reduces the value modulo 65536 without signed overflow: 40000
  // becomes -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

// Trunc(...): cut toward zero, then the low 16 bits.
std::int16_t trunc16(Extended x) { return wrap16(x.truncToInt32()); }

// The layout fractions. Those with a power-of-two denominator are exact; the decimal ones
// are the nearest Extended values.
Extended frac(std::int64_t num, std::int64_t den) { return Extended::ratio(num, den); }

// 34 and 32 hyphens with single spaces between them: 67 and 63 bytes.
constexpr std::string_view LongDashes =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";
constexpr std::string_view ShortDashes =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";
static_assert(LongDashes.size() == 67 && ShortDashes.size() == 63);

// A chart text holds at most 255 bytes.
std::string shortString(std::string s) {
  // The limit counts bytes and drops the tail, so a long caption loses its number first.
  if (s.size() > 255) s.resize(255);
  return s;
}

}  // namespace

ChartLabels buildChartLabels(const ChartInput& input) {
  const SampleSummary& s = input.summary;
  const Extended maxRelFreq = real6ToExtended(input.MaxRelFreq);
  ChartLabels labels;
  // Captions are looked up at call time, and chartDrawing looks up the axis captions itself. A
  // language change between the two calls would mix languages in one chart.
  const HistogramTexts& texts = histogramTexts();
  const std::string_view meanCaption =
      input.meanCaption.empty() ? texts.chartMeanCaption : input.meanCaption;
  const std::string_view stdDevCaption =
      input.stdDevCaption.empty() ? texts.chartStdDevCaption : input.stdDevCaption;
  labels.MeanLabel =
      shortString(std::string(meanCaption) + formatFixed(real6ToExtended(s.Mean), 7, 3));
  labels.StdDevLabel =
      shortString(std::string(stdDevCaption) + formatFixed(real6ToExtended(s.StdDev), 7, 3));
  labels.maxMark = shortString(formatFixed(maxRelFreq, 5, 3) + std::string(LongDashes));
  // The half is taken from the full value, not from the printed one: 3/400 prints as 0.008, its
  // half 0.00375 as 0.004.
  labels.halfMark =
      shortString(formatFixed(maxRelFreq / Extended(2), 5, 3) + std::string(ShortDashes));
  labels.minText = shortString(formatFixed(real6ToExtended(s.Min), 7, 3));
  labels.maxText = shortString(formatFixed(real6ToExtended(s.Max), 7, 3));
  return labels;
}

ChartLayout computeChartLayout(const ChartInput& input, std::int16_t MaxX, std::int16_t MaxY) {
  ChartLayout l{};
  l.MaxX = MaxX;
  l.MaxY = MaxY;
  const Extended maxRelFreq = real6ToExtended(input.MaxRelFreq);
  // MaxY / 2 is an integer division, so 479 gives 239 pixels for the tallest bar. Storing the
  // quotient as Real6 can leave it slightly low, and the tallest bar then comes out one pixel
  // shorter after truncation.
  if (input.scale == VerticalScale::Screen)
    l.VScale = extendedToReal6(Extended(MaxY / 2) / maxRelFreq);
  else
    l.VScale = extendedToReal6(Extended(100) / maxRelFreq);
  // The width is shared among K + 1 slots because slot 0 stays empty. With MaxX 639 and K 10,
  // 499.2 / 11 is cut to 45.
  l.BarWidth = trunc16(Extended(MaxX) * frac(25, 32) / Extended(input.K + 1));  // x 0.78125
  l.Baseline = wrap16(MaxY - MaxY / 5);
  l.BarOrigin = trunc16(Extended(MaxX) * frac(5, 64));  // x 0.078125
  return l;
}

// Yields K + 11 items, or 3K + 14 with ExpFreq, which at MaxBinCount fills the items array
// exactly. Any further item needs a larger array.
ChartDrawing chartDrawing(const ChartInput& input, const ChartLayout& l,
                          const ChartLabels& labels) {
  ChartDrawing d;
  auto add = [&d](ChartItemKind kind, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2, std::string_view text) {
    d.items[d.count++] = ChartItem{kind, x1, y1, x2, y2, text};
  };
  auto text = [&add](std::int16_t x, std::int16_t y, std::string_view s) {
    add(ChartItemKind::Text, x, y, x, y, s);
  };
  const Extended maxX = Extended(l.MaxX), maxY = Extended(l.MaxY);
  const Extended vScale = real6ToExtended(l.VScale);

  // 1. The bars, in slots 1..K of width BarWidth from BarOrigin.
  const int bars = input.K < MaxBinCount ? input.K : MaxBinCount;
  for (int i = 1; i <= bars; ++i) {
    const std::int16_t x1 = wrap16(l.BarOrigin + i * l.BarWidth);
    // The height is cut before the subtraction: 33.33 pixels above baseline 384 gives 351, where
    // cutting the difference would give 350.
    const std::int16_t y1 =
        wrap16(l.Baseline - trunc16(real6ToExtended(input.RelFreq[i]) * vScale));
    // A bar's right side is the next bar's left side, so neighbours share one column: 94 to 139,
    // then 139 to 184.
    add(ChartItemKind::Rectangle, x1, y1, wrap16(x1 + l.BarWidth), l.Baseline, {});
  }
  const std::int16_t axisX = trunc16(maxX * frac(9, 128));  // x 0.0703125
  // 2. The horizontal axis.
  add(ChartItemKind::Line, axisX, l.Baseline, trunc16(maxX * frac(15, 16)), l.Baseline, {});
  // 3. The vertical axis.
  add(ChartItemKind::Line, axisX, l.Baseline, axisX, trunc16(maxY * frac(1, 10)), {});
  // 4. The frame of the statistics box: 0.46875, 0.015625, 0.875, 0.25.
  add(ChartItemKind::Rectangle, trunc16(maxX * frac(15, 32)), trunc16(maxY * frac(1, 64)),
      trunc16(maxX * frac(7, 8)), trunc16(maxY * frac(1, 4)), {});
  const std::int16_t boxTextX = trunc16(maxX * frac(4875, 10000));
  // 5, 6. Mean and standard deviation.
  text(boxTextX, trunc16(maxY * frac(75, 1000)), labels.MeanLabel);
  text(boxTextX, trunc16(maxY * frac(1, 8)), labels.StdDevLabel);
  // 7. The caption of the vertical axis: 0.0859375, 0.06.
  text(trunc16(maxX * frac(11, 128)), trunc16(maxY * frac(6, 100)),
       histogramTexts().chartFrequencyCaption);
  // 8, 9. The frequency marks, from the left edge of the screen.
  text(1, trunc16(maxY * frac(285, 1000)), labels.maxMark);
  // Both marks sit at fixed fractions of MaxY, not at heights taken from VScale. Under the
  // 100-pixel rule they run level with their bars at MaxY 199 (text at 56, bar top at 60), but not
  // at 479 (136 against 284).
  text(1, trunc16(maxY * frac(535, 1000)), labels.halfMark);
  const std::int16_t belowAxisY = trunc16(maxY * frac(815, 1000));
  // 10. The caption of the horizontal axis.
  text(trunc16(maxX * frac(15, 16)), belowAxisY, histogramTexts().chartValueCaption);
  // 11. The sample minimum: 0.0390625.
  text(wrap16(trunc16(maxX * frac(5, 128)) + l.BarWidth), belowAxisY, labels.minText);
  // 12. The sample maximum: 0.046875.
  text(wrap16(trunc16(maxX * frac(3, 64)) + (input.K + 1) * l.BarWidth), belowAxisY,
       labels.maxText);
  // The fit marks are appended last, so the items before them keep the same positions in the list
  // with or without a fit.
  if (input.ExpFreq == nullptr) return d;

  // 13. The expected level of each bar.
  for (int i = 1; i <= bars; ++i) {
    const std::int16_t x1 = wrap16(l.BarOrigin + i * l.BarWidth);
    // Uses the bars' own VScale, so the level compares directly with the bar. At scale 400 an
    // expected 0.125 lies 50 pixels above the baseline; a value over MaxRelFreq lies above the
    // tallest bar.
    const std::int16_t y = wrap16(l.Baseline - trunc16(real6ToExtended(input.ExpFreq[i]) * vScale));
    // One pixel in from each side keeps the dots off the bar's outline: 95 to 138 for a bar from
    // 94 to 139.
    add(ChartItemKind::Dots, wrap16(x1 + 1), y, wrap16(x1 + l.BarWidth - 1), y, {});
    add(ChartItemKind::Spot, wrap16(x1 + l.BarWidth / 2), y, 0, 0, {});
  }
  // 14. The legend: a sample of the mark, then the text.
  const std::int16_t legendY = trunc16(maxY * frac(9, 10));
  const std::int16_t markY = wrap16(legendY + 3);  // the middle of the text's cell
  add(ChartItemKind::Dots, l.BarOrigin, markY, wrap16(l.BarOrigin + 16), markY, {});
  add(ChartItemKind::Spot, wrap16(l.BarOrigin + 8), markY, 0, 0, {});
  // The item keeps only a view of the legend, so the caller's text must outlive the drawing, as
  // the labels must.
  text(wrap16(l.BarOrigin + 24), legendY, input.legend);
  return d;
}

void drawChart(const ChartDrawing& drawing, Framebuffer& frame) {
  for (int n = 0; n < drawing.count; ++n) {
    const ChartItem& item = drawing.items[n];
    switch (item.kind) {
      case ChartItemKind::Rectangle:
        frame.rectangle(item.x1, item.y1, item.x2, item.y2);
        break;
      case ChartItemKind::Line:
        frame.line(item.x1, item.y1, item.x2, item.y2);
        break;
      case ChartItemKind::Text:
        frame.text(item.x1, item.y1, item.text);
        break;
      case ChartItemKind::Dots:
        // The counter is an int, so stepping by 2 cannot wrap near 32767 and the loop ends. When
        // x2 is less than x1, as for a bar one pixel wide, nothing is drawn.
        for (int x = item.x1; x <= item.x2; x += 2)
          frame.line(static_cast<std::int16_t>(x), item.y1, static_cast<std::int16_t>(x), item.y1);
        break;
      case ChartItemKind::Spot:
        for (int dy = -1; dy <= 1; ++dy) {
          const auto y = static_cast<std::int16_t>(item.y1 + dy);
          frame.line(static_cast<std::int16_t>(item.x1 - 1), y,
                     static_cast<std::int16_t>(item.x1 + 1), y);
        }
        break;
    }
  }
}

ChartDrawing renderChart(const ChartInput& input, const ChartLabels& labels, Framebuffer& frame) {
  // The layout takes its size from the frame itself, so the coordinates match the surface being
  // painted.
  const ChartLayout layout = computeChartLayout(input, frame.maxX(), frame.maxY());
  ChartDrawing drawing = chartDrawing(input, layout, labels);
  drawChart(drawing, frame);
  return drawing;
}

}  // namespace samples
