#include "histogram/chart.h"

#include "histogram/chart_layout.h"
#include "histogram/screen_canvas.h"
#include "lib/console.h"
#include "lib/screen.h"
#include "lib/stop.h"

namespace samples {

namespace {

// While the console waits for Enter the window stays alive; Enter in the window or
// closing it ends the wait as a line end at the console would.
bool pumpWindow(void*) { return pumpScreenEvents(); }

// The failure line, the wait for Enter at the console, and exit code 1.
[[noreturn]] void failGraphics(std::int16_t code) {
  setInputIdleHook(nullptr, nullptr);
  writeText("Graphics error");
  writeInteger(code, 0);
  writeText("  ");
  writeText(screenErrorMessage(code));
  endLine();
  flushOutput();
  skipLine();
  halt(1);
}

}  // namespace

void showChart(const ChartInput& input) {
  // 1. The labels, before the screen is opened.
  const ChartLabels labels = buildChartLabels(input);

  // 2. The screen.
  openScreen(detectScreen());
  if (screenResult() != 0) failGraphics(screenResult());

  // 3, 4. The layout and the twelve items.
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  const ChartDrawing drawing = chartDrawing(input, layout, labels);
  ScreenCanvas canvas;
  drawChart(drawing, canvas);
  presentScreen();

  // 5, 6. Wait for Enter with the chart shown, and end; the screen stays open.
  setInputIdleHook(pumpWindow, nullptr);
  skipLine();
  // A display lost while the chart was shown ended the wait.
  if (screenResult() != 0) failGraphics(screenResult());
  halt(0);
}

}  // namespace samples
