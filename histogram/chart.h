// The bar chart of the relative frequencies, shown after the table: labels, the
// graphics screen, the layout, the twelve drawing items, the wait for Enter and the end
// of the run.
#ifndef HISTOGRAM_CHART_H_
#define HISTOGRAM_CHART_H_

#include "histogram/chart_layout.h"

namespace samples {

// Draws the chart and waits for Enter, then halt(0); with no graphics screen, the
// failure line, the wait and halt(1).
[[noreturn]] void showChart(const ChartInput& input);

}  // namespace samples

#endif  // HISTOGRAM_CHART_H_
