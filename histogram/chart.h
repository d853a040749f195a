// The bar chart of the relative frequencies, shown after the table: labels, the
// graphics screen, the layout, the twelve drawing items, the wait for Enter and the end
// of the run.
#ifndef HISTOGRAM_CHART_H_
#define HISTOGRAM_CHART_H_

#include "histogram/chart_layout.h"

namespace samples {

// Ends the run, in this order:
//   1. The labels, before the screen is opened.
//   2. The screen detected and opened, the window titled with the program's name. When
//      that fails: "Graphics error", the code, two blanks and its message, a line end,
//      the wait for Enter and halt(1).
//   3, 4. The layout, and its twelve items drawn into the screen's framebuffer, which is
//      then shown.
//   5, 6. The wait for Enter with the chart shown (Enter in the window or closing it ends
//      it too), then halt(0); the screen stays open.
[[noreturn]] void showChart(const ChartInput& input);

}  // namespace samples

#endif  // HISTOGRAM_CHART_H_
