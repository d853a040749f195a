// Shows the chart of the sample 1..10 with 5 three times (K = 10, 100-pixel rule), as
// hist_h would after its table.
#include "histogram/chart.h"
#include "lib/console.h"
#include "lib/program_start.h"

using namespace samples;

int main() {
  startProgram("chart_probe");
  skipLine();  // the wait after the table
  Real6 relFreq[11];
  for (int i = 1; i <= 10; ++i) relFreq[i] = real6Constant(1, 12);
  relFreq[5] = real6Constant(3, 12);
  ChartInput input{10, relFreq, relFreq[5],
                   SampleSummary{real6Constant(21, 4), real6Constant(26, 10), real6Constant(1, 1),
                                 real6Constant(10, 1)},
                   VerticalScale::HundredPixels};
  showChart(input);
}
