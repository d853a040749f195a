// Stands in for the chart until the graphics screen lands: the run still waits for
// Enter where the chart would, then ends normally.
#include "histogram/chart.h"
#include "lib/console.h"
#include "lib/stop.h"

namespace samples {

void showChart(const ChartInput&) {
  skipLine();
  halt(0);
}

}  // namespace samples
