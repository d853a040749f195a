// chart_viewer: the histogram chart's window, in a process of its own (screen/
// viewer_protocol.h). The histogram program starts it when it prepares the chart and
// talks to it through two pipes: the commands on standard input, the reports on standard
// output. This file reads and answers them; the window is the platform's
// (chart_window.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "viewer/chart_window.h"

namespace samples::viewer {

std::uint8_t frameBits[FrameBytes] = {};

namespace {

bool endReported = false;

// Takes framebuffer coordinates and checks no range; fillScaled clips its columns and rows before
// asking.
bool white(int x, int y) {
  return packedWhite(frameBits,
                     static_cast<std::size_t>(y) * PictureWidth + static_cast<std::size_t>(x));
}

}  // namespace

void report(char what) { writeReport(&what, 1); }

// Both bytes go out in one call, the second being the negated error value. The exit status is 0,
// so the report alone tells of the failure.
void fail(ScreenError why) {
  const char bytes[2] = {Failed, static_cast<char>(-static_cast<int>(why))};
  writeReport(bytes, 2);
  std::_Exit(0);
}

void reportEnded() {
  // Enter followed by a close sends a single report, as the flag is never cleared.
  if (endReported) return;
  endReported = true;
  report(Ended);
}

// Each case must consume exactly its own payload, or the next call would take leftover bytes for a
// command.
void readNextCommand(Command* command) {
  readCommand(&command->what, 1);
  switch (command->what) {
    case OpenWindow: {
      // The length is one byte, so a title has at most 255 bytes, and 0 gives an empty one.
      unsigned char length = 0;
      readCommand(&length, 1);
      command->title.assign(length, '\0');
      readCommand(command->title.data(), length);
      break;
    }
    case Frame:
      readCommand(command->frame, sizeof command->frame);
      break;
    case Show:
      break;
    default:
      std::_Exit(0);  // not the program
  }
}

void obey(const Command& command) {
  switch (command.what) {
    case OpenWindow:
      // A repeated request keeps the existing window but is still answered, so the program does
      // not wait in vain.
      if (!windowOpen()) openWindow(command.title.c_str());
      report(Opened);
      break;
    case Frame:
      // The frame is kept even while no window is open.
      std::memcpy(frameBits, command.frame, sizeof frameBits);
      if (windowOpen()) copyFrame();
      break;
    case Show:
      if (windowOpen()) showWindow();
      break;
    default:
      break;
  }
}

int windowScale(int usableWidth, int usableHeight) {
  if (usableWidth < PictureWidth || usableHeight < PictureHeight) return 0;
  const int sx = usableWidth * 9 / 10 / PictureWidth;
  const int sy = usableHeight * 9 / 10 / PictureHeight;
  // An area three pictures wide gives 2 after the nine-tenths cut; one exactly the picture's size
  // gives 0, which is raised to 1.
  return std::max(1, std::min(sx, sy));
}

void fillScaled(std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, int bytes,
                const std::uint8_t* black, const std::uint8_t* whitePixel) {
  constexpr int RowRepeat = Framebuffer::RowRepeat;
  const int scale = std::max(1, std::min(width / PictureWidth, height / PictureHeight));
  // On a surface 10 pixels narrower than the picture left is -5, which crops both sides equally.
  const int left = (width - PictureWidth * scale) / 2;
  const int top = (height - PictureHeight * scale) / 2;
  const std::size_t step = static_cast<std::size_t>(bytes);
  // The buffers keep their storage between calls, so two calls must not run at once.
  static std::vector<std::uint8_t> blackRow, row;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * step;
  blackRow.resize(rowBytes);
  row.resize(rowBytes);
  for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
    std::memcpy(&blackRow[x * step], black, step);
  // No framebuffer row is -1, so the first picture line always builds its row.
  int fbRow = -1;
  for (int y = 0; y < height; ++y) {
    // Lines are placed by pitch but only rowBytes are written, leaving any padding between them
    // untouched.
    std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const int py = y - top;
    if (py < 0 || py >= PictureHeight * scale) {
      std::memcpy(line, blackRow.data(), rowBytes);
      continue;
    }
    const int fy = py / (scale * RowRepeat);
    if (fy != fbRow) {  // the scaled row, built once for its 2s copies
      fbRow = fy;
      // Starting again from black clears the previous row's white pixels, so only white ones need
      // copying.
      row = blackRow;
      for (int x = std::max(0, left); x < std::min(width, left + PictureWidth * scale); ++x)
        if (white((x - left) / scale, fy))
          std::memcpy(&row[static_cast<std::size_t>(x) * step], whitePixel, step);
    }
    std::memcpy(line, row.data(), rowBytes);
  }
}

}  // namespace samples::viewer

int main() {
  using namespace samples::viewer;
  // The streams must be ready before detectDisplay, which may report a failure; Detected is sent
  // only if it returns.
  prepareProcess();
  detectDisplay();
  report(Detected);
  serve();
}
