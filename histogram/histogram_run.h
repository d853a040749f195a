// The whole run of a histogram program, up to the chart: the sample file, the sample
// size question, the summary, the bin-count question, the bins, the frequency table and
// the wait for Enter; then the chart (chart.h) ends the run.
#ifndef HISTOGRAM_HISTOGRAM_RUN_H_
#define HISTOGRAM_HISTOGRAM_RUN_H_

#include "histogram/builds.h"

namespace samples {

[[noreturn]] void runHistogram(const HistogramBuild& build);

}  // namespace samples

#endif  // HISTOGRAM_HISTOGRAM_RUN_H_
