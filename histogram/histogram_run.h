// The whole run of a histogram program, up to the chart: the sample file, the sample
// size question, the summary, the bin-count question, the bins, the frequency table and
// the wait for Enter; then the chart (chart.h) ends the run.
#ifndef HISTOGRAM_HISTOGRAM_RUN_H_
#define HISTOGRAM_HISTOGRAM_RUN_H_

#include "histogram/builds.h"
#include "lib/command_line.h"

namespace samples {

// args: the command line (command_line.h); with no arguments the dialogue runs.
[[noreturn]] void runHistogram(const HistogramBuild& build, CommandLine args);

}  // namespace samples

#endif  // HISTOGRAM_HISTOGRAM_RUN_H_
