// A display backend for tests: always found, and each presented frame is written to the
// file that SAMPLES_FRAME_FILE names as a PGM image (P5, the framebuffer's own rows, 0
// black, 255 white), the form in
// which the browser build's runner keeps its frames. hist_h3_frame links it, so that the
// browser build's chart can be compared with the native one pixel by pixel.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "screen/screen_backend.h"

namespace samples {

ScreenError detectDisplay() { return ScreenError::Ok; }
ScreenError openDisplay(const char*) { return ScreenError::Ok; }
ScreenError showDisplay() { return ScreenError::Ok; }

ScreenError presentFrame(const Framebuffer& frame) {
  const char* path = std::getenv("SAMPLES_FRAME_FILE");
  if (path == nullptr) return ScreenError::Ok;
  std::vector<unsigned char> gray(Framebuffer::Width * Framebuffer::Height);
  for (std::size_t i = 0; i < gray.size(); ++i) gray[i] = frame.pixels()[i] & 0xFF;
  if (std::FILE* f = std::fopen(path, "wb")) {
    std::fprintf(f, "P5\n%d %d\n255\n", Framebuffer::Width, Framebuffer::Height);
    std::fwrite(gray.data(), 1, gray.size(), f);
    std::fclose(f);
  }
  return ScreenError::Ok;
}

DisplayEvents pumpDisplayEvents() { return {}; }
int displayEventDescriptor() { return -1; }

}  // namespace samples
