#include "histogram/chart.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "histogram/chart_layout.h"
#include "lib/console.h"
#include "lib/file_replacement.h"
#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/write_all.h"
#include "screen/png_picture.h"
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
                     : code == static_cast<std::int16_t>(ScreenError::ViewerEnded)
                         ? "the chart viewer ended unexpectedly"
                         : nullptr;
  if (what == nullptr) return;
  const std::string line = std::string(programName()) + ": " + what + "\n";
  writeAll(2, line.data(), line.size());
}

// The failure line, the wait for Enter at the console, and exit code 1.
[[noreturn]] void failGraphics(std::int16_t code, std::string_view message) {
  setInputIdleHook(nullptr, nullptr);
  reportDisplayFault(code);
  writeText("Graphics error");
  writeInteger(code, 0);
  writeText("  ");
  writeText(message);
  endLine();
  flushOutput();
  skipLine();
  halt(GraphicsFailedExitCode);
}

[[noreturn]] void failGraphics(std::int16_t code) { failGraphics(code, screenErrorMessage(code)); }

PreparedChart prepareChartSteps(const ChartInput& input, const char* pictureFile,
                                ChartOverlay overlay) {
  // 1.
  const ChartLabels labels = buildChartLabels(input);
  PreparedChart chart{.picturePath = pictureFile};
  Framebuffer* frame = nullptr;
  if (pictureFile != nullptr) {
    chart.pictureFrame = std::make_unique<Framebuffer>();
    chart.pictureBytes.reserve(MaxPngPictureBytes);
    frame = chart.pictureFrame.get();
  } else {
    // 2. Ctrl-C while the display library starts returns at once and ends the run here.
    setScreenInterruptCheck(keyboardBreakTyped);
    openScreen(detectScreen(), programName());
    checkKeyboardBreak();
    if (screenResult() != 0) return chart;  // reported after the Enter
    frame = &screenFrame();
  }
  // 3, 4.
  renderChart(input, labels, *frame);
  if (overlay.draw != nullptr) overlay.draw(overlay.context, *frame);
  presentScreen();
  checkKeyboardBreak();
  return chart;
}

}  // namespace

PreparedChart prepareChart(const ChartInput& input, const char* pictureFile, ChartOverlay overlay) {
  // Here, and only here, a failed allocation is the chart's failure (-5 after the Enter),
  // not the end of the run: the table is already out. Elsewhere the run's handler ends it.
  const std::new_handler runHandler = std::set_new_handler(nullptr);
  PreparedChart chart{.picturePath = pictureFile};
  try {
    chart = prepareChartSteps(input, pictureFile, overlay);
  } catch (const std::bad_alloc&) {
    chart.pictureFrame.reset();
    chart.pictureBytes = std::string();
    chart.failure = static_cast<std::int16_t>(ScreenError::NoMemory);
  }
  std::set_new_handler(runHandler);
  return chart;
}

void showChart(PreparedChart& chart) {
  if (chart.failure != 0) failGraphics(chart.failure);
  if (chart.picturePath != nullptr) {
    std::string reason;
    int error = 0;
    std::string& bytes = chart.pictureBytes;
    if (!encodePngPicture(*chart.pictureFrame, &bytes, &reason, &error) && error == ENOMEM)
      failGraphics(static_cast<std::int16_t>(ScreenError::NoMemory));
    if (!reason.empty() ||
        !replaceFile(chart.picturePath, OutputKind::Output, bytes, &error, &reason))
      failGraphics(
          static_cast<std::int16_t>(ScreenError::NoPicture),
          "Cannot write the chart to \"" + std::string(chart.picturePath) + "\": " + reason);
  } else {
    if (screenResult() != 0) failGraphics(screenResult());
    showScreen();
    checkKeyboardBreak();
    // What came in while it was shown; from then on the console sleeps on the display.
    const bool ended = pumpScreenEvents();
    if (screenResult() != 0) failGraphics(screenResult());
    if (ended) halt(0);
    setInputIdleHook(pumpWindow, nullptr, screenEventDescriptor());
  }
  // 5, 6. A display lost meanwhile ends the wait and takes the failure path.
  skipLine();
  if (screenResult() != 0) failGraphics(screenResult());
  halt(0);
}

}  // namespace samples
