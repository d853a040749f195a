// The whole run of a histogram program, up to the chart: the sample file, the sample
// size question, the summary, the bin-count question, the bins, the frequency table and
// the wait for Enter; then the chart (chart.h) ends the run. The chart is prepared before
// that wait and shown after it; pictureFile (nullptr for the window) sends it to a PNG
// file instead.
#ifndef HISTOGRAM_HISTOGRAM_RUN_H_
#define HISTOGRAM_HISTOGRAM_RUN_H_

#include "histogram/builds.h"

namespace samples {

// In this order:
//   1. The build's sample file opened for reading, records of 6 bytes; the outcome is
//      not tested (a failure mutes the console).
//   2. The size question, the file's record count in the prompt, until an answer is
//      accepted (dialogue.h); a too-large one writes the build's message, the next
//      prompt following on the same line.
//   3. V1 records read into x[1..V1], then their summary (sample_summary.h).
//   4. The file closed; the rest of the line V1 came from skipped (no wait).
//   5. The bin-count question, the rest of its line skipped after each answer, until K
//      is accepted.
//   6. The tabulation (tabulation.h): the bin width (K = 0 stops here), the bounds, the
//      counts, the relative frequencies and MaxRelFreq.
//   7. For each bin its two table lines.
//   8. The chart prepared (chart.h: the window made ready, hidden); then the wait for
//      Enter.
//   9. The chart shown (or written to pictureFile), which ends the run.
// With fit (--fit), the build's law fitted to the sample (fitted_law.h): each bin gets a
// third table line with the law's expected relative frequency, and the chart its marks
// and legend. Without it, every byte and pixel as designed.
struct HistogramOptions {
  const char* pictureFile = nullptr;  // nullptr for the window, else the PNG file
  bool fit = false;
};
[[noreturn]] void runHistogram(const HistogramBuild& build, const HistogramOptions& options = {});

}  // namespace samples

#endif  // HISTOGRAM_HISTOGRAM_RUN_H_
