#include "histogram/chart.h"

#include "histogram/chart_layout.h"
#include "lib/console.h"
#include "lib/screen.h"
#include "lib/stop.h"

namespace samples {

namespace {

struct ScreenCanvas {
  void line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    screenLine(x1, y1, x2, y2);
  }
  void rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    screenRectangle(x1, y1, x2, y2);
  }
  void text(std::int16_t x, std::int16_t y, std::string_view s) { screenText(x, y, s); }
};

// While the console waits for Enter the window stays alive; Enter in the window or
// closing it ends the wait as a line end at the console would.
bool pumpWindow(void*) { return pumpScreenEvents(); }

}  // namespace

void showChart(const ChartInput& input) {
  // 1. The labels, before the screen is opened.
  const ChartLabels labels = buildChartLabels(input);

  // 2. The screen.
  openScreen(detectScreen());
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

  // 3, 4. The layout and the twelve items.
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  const ChartDrawing drawing = chartDrawing(input, layout, labels);
  ScreenCanvas canvas;
  drawChart(drawing, canvas);
  presentScreen();

  // 5, 6. Wait for Enter with the chart shown, and end; the screen stays open.
  setInputIdleHook(pumpWindow, nullptr);
  skipLine();
  halt(0);
}

}  // namespace samples
