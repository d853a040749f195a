#include "histogram/chart.h"

#include <memory>
#include <string>

#include "histogram/chart_layout.h"
#include "lib/console.h"
#include "lib/run_end.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "screen/png_picture.h"
#include "screen/screen.h"

namespace samples {

namespace {

const char* picturePath = nullptr;
std::unique_ptr<Framebuffer> pictureFrame;  // the chart when it goes to a file

// While the console waits for Enter the window stays alive; Enter in the window or
// closing it ends the wait as a line end at the console would.
bool pumpWindow(void*) { return pumpScreenEvents(); }

[[noreturn]] void failureEnd(std::int16_t code, std::string_view message) {
  writeText("Graphics error");
  writeInteger(code, 0);
  writeText("  ");
  writeText(message);
  endLine();
  flushOutput();
  skipLine();
  halt(1);
}

}  // namespace

void prepareChart(const ChartInput& input, const char* pictureFile) {
  // 1.
  const ChartLabels labels = buildChartLabels(input);
  picturePath = pictureFile;
  Framebuffer* frame = nullptr;
  if (picturePath != nullptr) {
    pictureFrame = std::make_unique<Framebuffer>();
    frame = pictureFrame.get();
  } else {
    // 2.
    openScreen(detectScreen(), programName());
    if (screenResult() != 0) return;
    frame = &screenFrame();
  }
  // 3, 4.
  const ChartLayout layout = computeChartLayout(input, frame->maxX(), frame->maxY());
  drawChart(chartDrawing(input, layout, labels), *frame);
  presentScreen();
}

void showChart() {
  if (picturePath != nullptr) {
    std::string reason;
    if (!writePngPicture(*pictureFrame, picturePath, &reason))
      failureEnd(static_cast<std::int16_t>(ScreenError::NoPicture),
                 "Cannot write the chart to \"" + std::string(picturePath) + "\": " + reason);
  } else {
    const std::int16_t code = screenResult();
    if (code != 0) failureEnd(code, screenErrorMessage(code));
    showScreen();
    // What came in while it was shown; from then on the console sleeps on the display.
    if (pumpScreenEvents()) halt(0);
    setInputIdleHook(pumpWindow, nullptr, screenEventDescriptor());
  }
  // 5, 6.
  skipLine();
  halt(0);
}

}  // namespace samples
