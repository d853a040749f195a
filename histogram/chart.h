// The bar chart of the relative frequencies, shown after the table: labels, the
// graphics screen, the layout, the twelve drawing items, the wait for Enter and the end
// of the run.
#ifndef HISTOGRAM_CHART_H_
#define HISTOGRAM_CHART_H_

#include <cstdint>

#include "lib/real6.h"
#include "lib/sample_summary.h"

namespace samples {

enum class VerticalScale { Screen, HundredPixels };  // hist_h3; hist_h, hist_h1, hist_h2

struct ChartInput {
  std::int16_t K;           // 1..39
  const Real6* RelFreq;     // RelFreq[1..K]; [0] unused
  Real6 MaxRelFreq;
  SampleSummary summary;
  VerticalScale scale;
};

// Draws the chart and waits for Enter, then halt(0); with no graphics screen, the
// failure line, the wait and halt(1).
[[noreturn]] void showChart(const ChartInput& input);

}  // namespace samples

#endif  // HISTOGRAM_CHART_H_
