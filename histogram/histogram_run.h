// The whole run of a histogram program, up to the chart: the sample file, the sample
// size question, the summary, the bin-count question, the bins, the frequency table and
// the wait for Enter; then the chart (chart.h) ends the run. The chart is prepared before
// that wait and shown after it; pictureFile (nullptr for the window) sends it to a PNG
// file instead.
#ifndef HISTOGRAM_HISTOGRAM_RUN_H_
#define HISTOGRAM_HISTOGRAM_RUN_H_

#include "histogram/builds.h"

namespace samples {

[[noreturn]] void runHistogram(const HistogramBuild& build, const char* pictureFile = nullptr);

}  // namespace samples

#endif  // HISTOGRAM_HISTOGRAM_RUN_H_
