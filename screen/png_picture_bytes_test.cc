// The picture's bytes against pictures the libpng writer of the Linux build made: every
// build's writer (libpng's, or the zlib one where there is no libpng) gives them
// byte for byte. One picture fits one IDAT chunk; the noisiest takes several.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "screen/png_picture.h"
#include "screen/png_test_frame.h"

namespace samples {
namespace {

std::unique_ptr<Framebuffer> noiseFrame() {
  auto fb = std::make_unique<Framebuffer>();
  std::uint32_t noise = 12345;
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x) {
      noise = noise * 69069u + 1u;
      if (noise >> 31) fb->line(x, y, x, y);
    }
  return fb;
}

std::string golden(const char* name) {
  std::ifstream in(std::string(SAMPLES_PNG_GOLDEN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PngPictureBytes, AsTheLibpngWriterMadeThem) {
  const struct {
    const char* file;
    std::unique_ptr<Framebuffer> frame;
  } cases[] = {{"chart_like.png", testFrame()}, {"noise.png", noiseFrame()}};
  for (const auto& c : cases) {
    const std::string expected = golden(c.file);
    ASSERT_GT(expected.size(), 100u) << c.file;
    std::string bytes, reason;
    bytes.reserve(MaxPngPictureBytes);
    ASSERT_TRUE(encodePngPicture(*c.frame, &bytes, &reason)) << reason;
    EXPECT_TRUE(bytes == expected)
        << c.file << ": " << bytes.size() << " bytes, the golden " << expected.size();
  }
}

}  // namespace
}  // namespace samples
