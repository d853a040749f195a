#include "histogram/chart.h"

#include <string>

#include "histogram/chart_layout.h"
#include "lib/console.h"
#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/write_all.h"
#include "screen/screen.h"

namespace samples {

namespace {

// While the console waits for Enter the window stays alive; Enter in the window or
// closing it ends the wait as a line end at the console would.
bool pumpWindow(void*) { return pumpScreenEvents(); }

// A display that failed on its own (no answer, a broken connection) says so on standard
// error too: the display library's own messages never come.
void reportDisplayFault(std::int16_t code) {
  const char* what = code == static_cast<std::int16_t>(ScreenError::NoAnswer)
                         ? "the display did not answer within 4 seconds"
                     : code == static_cast<std::int16_t>(ScreenError::Lost)
                         ? "the connection to the display was lost"
                         : nullptr;
  if (what == nullptr) return;
  const std::string line = std::string(programName()) + ": " + what + "\n";
  writeAll(2, line.data(), line.size());
}

// The failure line, the wait for Enter at the console, and exit code 1.
[[noreturn]] void failGraphics(std::int16_t code) {
  setInputIdleHook(nullptr, nullptr);
  reportDisplayFault(code);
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
  // 1.
  const ChartLabels labels = buildChartLabels(input);

  // 2.
  // Ctrl-C while the display library starts returns at once and ends the run here.
  setScreenInterruptCheck(keyboardBreakTyped);
  openScreen(detectScreen(), programName());
  checkKeyboardBreak();
  if (screenResult() != 0) failGraphics(screenResult());

  // 3, 4.
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  const ChartDrawing drawing = chartDrawing(input, layout, labels);
  drawChart(drawing, screenFrame());
  presentScreen();
  checkKeyboardBreak();

  // 5, 6. A display lost meanwhile ends the wait and takes the failure path.
  setInputIdleHook(pumpWindow, nullptr);
  skipLine();
  if (screenResult() != 0) failGraphics(screenResult());
  halt(0);
}

}  // namespace samples
