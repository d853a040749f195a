#include "histogram/chart.h"

#include <memory>
#include <string>

#include "histogram/chart_layout.h"
#include "histogram/screen_canvas.h"
#include "lib/console.h"
#include "lib/framebuffer.h"
#include "lib/png_picture.h"
#include "lib/screen.h"
#include "lib/stop.h"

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
  // 1. The labels, before the screen is opened.
  const ChartLabels labels = buildChartLabels(input);
  picturePath = pictureFile;
  if (picturePath != nullptr) {
    pictureFrame = std::make_unique<Framebuffer>();
    const ChartLayout layout =
        computeChartLayout(input, pictureFrame->maxX(), pictureFrame->maxY());
    drawChart(chartDrawing(input, layout, labels), *pictureFrame);
    return;
  }
  // 2. The screen, its window hidden; a failure waits in screenResult for the Enter.
  openScreen(detectScreen());
  if (screenResult() != 0) return;
  // 3, 4. The layout and the twelve items, into the hidden window.
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  ScreenCanvas canvas;
  drawChart(chartDrawing(input, layout, labels), canvas);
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
    // What came in while it was shown: then the console sleeps on the connection.
    if (pumpScreenEvents()) halt(0);
    setInputIdleHook(pumpWindow, nullptr, screenEventDescriptor());
  }
  // 5, 6. Wait for Enter with the chart shown, and end; the screen stays open.
  skipLine();
  halt(0);
}

}  // namespace samples
