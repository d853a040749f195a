// The floor of the Enter-to-first-frame measurement: a minimal raw Xlib client that
// does what the chart does and nothing more. Before the Enter it creates its window
// unmapped and draws the chart of the bench sample into an image (640 x 400, each row
// twice); the Enter maps the window, the first Expose puts the image. A second line ends
// it. Usage: floor_window TITLE (the watcher finds the window by that name).
#include "histogram/chart_layout.h"
#include "screen/framebuffer.h"

// After our own headers: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace samples;

namespace {

// One line of standard input; false at its end.
bool readLine() {
  char c;
  for (;;) {
    const ssize_t n = ::read(0, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
  }
}

// The bench sample's chart: ten bins, the fifth three times as tall as the others.
std::unique_ptr<Framebuffer> chartFrame() {
  static Real6 relFreq[11];
  for (int i = 1; i <= 10; ++i) relFreq[i] = real6Constant(1, 12);
  relFreq[5] = real6Constant(3, 12);
  const ChartInput input{.K = 10,
                         .RelFreq = relFreq,
                         .MaxRelFreq = relFreq[5],
                         .summary = SampleSummary{real6Constant(21, 4), real6Constant(26, 10),
                                                  real6Constant(1, 1), real6Constant(10, 1)},
                         .scale = VerticalScale::HundredPixels};
  auto frame = std::make_unique<Framebuffer>();
  renderChart(input, buildChartLabels(input), *frame);
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  const char* title = argc > 1 ? argv[1] : "floor_window";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  constexpr int Width = Framebuffer::Width, Height = Framebuffer::Height * 2;
  const int x = (DisplayWidth(display, screen) - Width) / 2;
  const int y = (DisplayHeight(display, screen) - Height) / 2;
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), x, y, Width, Height, 0,
                          BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, title);
  XSelectInput(display, window, ExposureMask);
  const GC gc = XCreateGC(display, window, 0, nullptr);

  const auto frame = chartFrame();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width) * Height);
  for (int row = 0; row < Height; ++row)
    for (int col = 0; col < Width; ++col)
      pixels[static_cast<std::size_t>(row) * Width + col] = frame->pixel(col, row / 2) & 0xFFFFFF;
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), Width, Height, 32, 0);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  if (!readLine()) return 0;
  XMapWindow(display, window);
  XFlush(display);
  for (bool shown = false; !shown;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose) {
      XPutImage(display, window, gc, image, 0, 0, 0, 0, Width, Height);
      XFlush(display);
      shown = true;
    }
  }
  readLine();
  image->data = nullptr;  // the vector owns the pixels
  XDestroyImage(image);
  XCloseDisplay(display);
  return 0;
}
