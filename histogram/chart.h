// The bar chart of the relative frequencies, shown after the table: labels, the
// graphics screen, the layout, the twelve drawing items, the wait for Enter and the end
// of the run.
//
// The chart is made ready before the wait for Enter that ends the table, and only shown
// after it: prepareChart builds the labels, opens the screen with its window still
// hidden and draws the chart into it, so that the Enter brings the chart up at once.
// Nothing shows before the Enter; a screen that failed to open is reported after it, as
// if it had been opened then. With a picture file instead of a screen, the chart is
// written to that file after the Enter (png_picture.h) and no display is needed.
#ifndef HISTOGRAM_CHART_H_
#define HISTOGRAM_CHART_H_

#include <cstdint>

#include "lib/real6.h"
#include "lib/sample_summary.h"

namespace samples {

enum class VerticalScale { Screen, HundredPixels };  // hist_h3; hist_h, hist_h1, hist_h2

struct ChartInput {
  std::int16_t K;        // 1..39
  const Real6* RelFreq;  // RelFreq[1..K]; [0] unused
  Real6 MaxRelFreq;
  SampleSummary summary;
  VerticalScale scale;
};

// REQUIRES: input.RelFreq outlives the run (showChart ends it). pictureFile: nullptr for
// the window, else the PNG file to write.
void prepareChart(const ChartInput& input, const char* pictureFile);

// Shows the prepared chart (or writes its picture) and waits for Enter, then halt(0);
// when the screen did not open or the picture could not be written, the failure line,
// the wait and halt(1).
[[noreturn]] void showChart();

}  // namespace samples

#endif  // HISTOGRAM_CHART_H_
