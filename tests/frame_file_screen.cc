// A graphics screen for tests: always found, and each presented frame is written to the
// file that SAMPLES_FRAME_FILE names, as a PGM image (P5, 640 x 480, 0 black, 255 white),
// the form in which the browser build's runner keeps its frames. hist_h3_frame links it,
// so that the browser build's chart can be compared with the native one pixel by pixel.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lib/framebuffer.h"
#include "lib/screen.h"

namespace samples {

namespace {
Framebuffer frame;
}  // namespace

ScreenMode detectScreen() { return ScreenMode{1, 1}; }
void openScreen(ScreenMode) { frame.clear(); }
std::int16_t screenResult() { return 0; }
std::int16_t screenMaxX() { return frame.maxX(); }
std::int16_t screenMaxY() { return frame.maxY(); }
void screenLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  frame.line(x1, y1, x2, y2);
}
void screenRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  frame.rectangle(x1, y1, x2, y2);
}
void screenText(std::int16_t x, std::int16_t y, std::string_view s) { frame.text(x, y, s); }

void presentScreen() {
  const char* path = std::getenv("SAMPLES_FRAME_FILE");
  if (path == nullptr) return;
  std::vector<unsigned char> gray(Framebuffer::Width * Framebuffer::Height);
  for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = frame.pixels()[i] & 0xFF;
  if (std::FILE* f = std::fopen(path, "wb")) {
    std::fprintf(f, "P5\n%d %d\n255\n", Framebuffer::Width, Framebuffer::Height);
    std::fwrite(gray.data(), 1, gray.size(), f);
    std::fclose(f);
  }
}

bool pumpScreenEvents() { return false; }

}  // namespace samples
