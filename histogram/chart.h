// The bar chart of the relative frequencies, shown after the table: labels, the
// graphics screen, the layout, the twelve drawing items, the wait for Enter and the end
// of the run.
//
// The chart is made ready before the wait for Enter that ends the table and shown only
// after it, so that the Enter brings it up at once; nothing shows before the Enter, and a
// screen that failed to open is reported after it, as if it had been opened then. With a
// picture file instead of the screen, the chart is written to that file after the Enter
// (png_picture.h) and no display is needed.
#ifndef HISTOGRAM_CHART_H_
#define HISTOGRAM_CHART_H_

#include <cstdint>
#include <memory>
#include <string>

#include "histogram/chart_layout.h"
#include "screen/framebuffer.h"

namespace samples {

// The chart made ready: where it goes, and for a picture file its pixels (the screen's
// are the screen's own).
struct PreparedChart {
  const char* picturePath = nullptr;  // nullptr: the window
  std::unique_ptr<Framebuffer> pictureFrame;
  std::string pictureBytes;  // reserved beforehand: the encoding allocates nothing there
  // The preparation's own failure (no memory: -5), reported after the Enter as a
  // screen's is; 0 when none.
  std::int16_t failure = 0;
};

// Before the wait, in this order:
//   1. The labels, before the screen is opened.
//   2. Without a picture file: the screen detected and opened, its window titled with the
//      program's name and still hidden; a failure waits in screenResult for showChart.
//   3, 4. The layout, and its twelve items drawn into the screen's framebuffer (or into
//      the picture's), which is then presented to the hidden window.
// A failed allocation in these steps is the chart's failure (failure -5), not the end of
// the run. REQUIRES: input.RelFreq outlives the run (showChart ends it). pictureFile:
// nullptr for the window, else the PNG file to write.
// overlay: drawn over the chart's items, into the same frame (another program's
// additions to the chart); none by default.
struct ChartOverlay {
  void (*draw)(const void* context, Framebuffer& frame) = nullptr;
  const void* context = nullptr;
};
PreparedChart prepareChart(const ChartInput& input, const char* pictureFile,
                           ChartOverlay overlay = {});

// After the wait, ends the run:
//   - the window shown; or the picture written to its file;
//   - when the screen did not open or the file cannot be written: "Graphics error", the
//     code, two blanks and its message (for the file: its name and the reason), a line
//     end, the wait for Enter and halt(GraphicsFailedExitCode);
//   5, 6. the wait for Enter with the chart shown (Enter in the window or closing it ends
//      it too), then halt(0); the screen stays open.
[[noreturn]] void showChart(PreparedChart& chart);

// The exit code of a run whose chart could not be shown.
inline constexpr int GraphicsFailedExitCode = 1;

}  // namespace samples

#endif  // HISTOGRAM_CHART_H_
