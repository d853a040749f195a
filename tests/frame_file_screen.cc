// A display backend for tests: always found, and each presented frame is written to the
// file that SAMPLES_FRAME_FILE names as a PGM image (P5, the framebuffer's own rows, 0
// black, 255 white), the form in
// which the browser build's runner keeps its frames. hist_h3_frame links it, so that the
// browser build's chart can be compared with the native one pixel by pixel. A file that
// cannot be written is, as for the runner, a display that refuses the window (then
// loses it), said once on standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/run_end.h"
#include "lib/write_all.h"
#include "screen/screen_backend.h"

namespace samples {

namespace {

bool failed = false;

// The frame written whole, or false after the one line.
bool writeFrame(const char* path, const unsigned char* bytes, std::size_t n) {
  std::FILE* f = std::fopen(path, "wb");
  int err = errno;
  bool written = f != nullptr && (n == 0 || std::fwrite(bytes, 1, n, f) == n);
  if (f != nullptr) {
    err = errno;
    written = std::fclose(f) == 0 && written;
    if (!written && err == 0) err = errno;
  }
  if (!written && !failed) {
    const char* name = strerrorname_np(err);
    const std::string line = std::string(programName()) + ": SAMPLES_FRAME_FILE \"" + path +
                             "\": cannot be written (" + (name != nullptr ? name : "EIO") + ")\n";
    writeAll(2, line.data(), line.size());
  }
  failed = failed || !written;
  return written;
}

}  // namespace

ScreenError detectDisplay() { return ScreenError::Ok; }

ScreenError openDisplay(const char*) {
  const char* path = std::getenv("SAMPLES_FRAME_FILE");
  return path == nullptr || writeFrame(path, nullptr, 0) ? ScreenError::Ok : ScreenError::NoWindow;
}

ScreenError showDisplay() { return ScreenError::Ok; }

ScreenError presentFrame(const Framebuffer& frame) {
  const char* path = std::getenv("SAMPLES_FRAME_FILE");
  if (path == nullptr) return ScreenError::Ok;
  const std::string header = "P5\n" + std::to_string(Framebuffer::Width) + " " +
                             std::to_string(Framebuffer::Height) + "\n255\n";
  std::vector<unsigned char> image(header.begin(), header.end());
  for (std::size_t i = 0; i < std::size_t{Framebuffer::Width} * Framebuffer::Height; ++i)
    image.push_back(frame.pixels()[i] & 0xFF);
  return writeFrame(path, image.data(), image.size()) ? ScreenError::Ok : ScreenError::Lost;
}

DisplayEvents pumpDisplayEvents() { return {}; }
int displayEventDescriptor() { return -1; }

}  // namespace samples
