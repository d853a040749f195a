#include "histogram/chart.h"

#include "histogram/chart_layout.h"
#include "lib/console.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "screen/screen.h"

namespace samples {

namespace {

// While the console waits for Enter the window stays alive; Enter in the window or
// closing it ends the wait as a line end at the console would.
bool pumpWindow(void*) { return pumpScreenEvents(); }

}  // namespace

void showChart(const ChartInput& input) {
  // 1.
  const ChartLabels labels = buildChartLabels(input);

  // 2.
  openScreen(detectScreen(), programName());
  const std::int16_t code = screenResult();
  if (code != 0) {
    writeText("Graphics error");
    writeInteger(code, 0);
    writeText("  ");
    writeText(screenErrorMessage(code));
    endLine();
    flushOutput();
    skipLine();
    halt(1);
  }

  // 3, 4.
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  const ChartDrawing drawing = chartDrawing(input, layout, labels);
  drawChart(drawing, screenFrame());
  presentScreen();

  // 5, 6.
  setInputIdleHook(pumpWindow, nullptr);
  skipLine();
  halt(0);
}

}  // namespace samples
