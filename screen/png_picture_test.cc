#include "screen/png_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/png_test_frame.h"

namespace samples {
namespace {

struct Decoded {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> gray;  // one byte a pixel, 0 or 255
};

// Through libpng's own reader, so the test does not share the writer's view of the
// format.
bool decode(const std::string& bytes, Decoded* out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_GRAY;
  out->width = image.width;
  out->height = image.height;
  out->gray.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->gray.data(), 0, nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}

std::string written(const Framebuffer& fb) {
  std::string bytes, reason;
  bytes.reserve(MaxPngPictureBytes);
  EXPECT_TRUE(encodePngPicture(fb, &bytes, &reason)) << reason;
  return bytes;
}

TEST(PngPicture, EveryPixelOfTheModeTwiceInARow) {
  const auto fb = testFrame();
  Decoded d;
  std::string error;
  ASSERT_TRUE(decode(written(*fb), &d, &error)) << error;
  ASSERT_EQ(640u, d.width);
  ASSERT_EQ(400u, d.height);
  int mismatches = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool white = fb->pixel(x, y / 2) == Framebuffer::White;
      const png_byte got = d.gray[static_cast<std::size_t>(y) * 640 + x];
      if (got != (white ? 255 : 0) && ++mismatches <= 5) ADD_FAILURE() << x << "," << y;
    }
  EXPECT_EQ(0, mismatches);
  EXPECT_EQ(255, d.gray[200 * 640 + 7]);  // the lone pixel of row 100, picture rows 200, 201
  EXPECT_EQ(255, d.gray[201 * 640 + 7]);
  EXPECT_EQ(0, d.gray[202 * 640 + 7]);
}

// The chunk types in file order, after the signature.
std::vector<std::string> chunkTypes(const std::string& bytes) {
  std::vector<std::string> types;
  std::size_t at = 8;
  while (at + 8 <= bytes.size()) {
    const auto b = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    const std::uint32_t length = b(at) << 24 | b(at + 1) << 16 | b(at + 2) << 8 | b(at + 3);
    types.push_back(bytes.substr(at + 4, 4));
    at += 12 + length;
  }
  return types;
}

TEST(PngPicture, SameFrameSameBytesAndNothingThatVaries) {
  const auto fb = testFrame();
  const std::string first = written(*fb);
  EXPECT_TRUE(first == written(*fb));
  fb->line(320, 150, 320, 150);  // one pixel more
  EXPECT_TRUE(first != written(*fb));
  // Only the image: no time stamp, no text, no gamma or colour chunks.
  EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), chunkTypes(first));
  // IHDR: 640 x 400, bit depth 1, greyscale.
  EXPECT_EQ(std::string("\x00\x00\x02\x80\x00\x00\x01\x90\x01\x00", 10), first.substr(16, 10));
}

// The bytes never outgrow the room the caller reserved: a chart as busy as a frame can be
// (every other pixel lit, which deflate compresses worst) fits, and a smaller room is
// the lack of memory, not a cut picture.
TEST(PngPicture, TheBusiestFrameFitsTheReservedRoom) {
  auto fb = std::make_unique<Framebuffer>();
  std::uint32_t noise = 12345;
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x) {
      noise = noise * 69069u + 1u;
      if (noise >> 31) fb->line(x, y, x, y);
    }
  std::string bytes, reason;
  bytes.reserve(MaxPngPictureBytes);
  ASSERT_TRUE(encodePngPicture(*fb, &bytes, &reason)) << reason;
  EXPECT_GT(bytes.size(), 200u * 80);  // 200 rows of noise, each shown twice
  std::string small;
  small.shrink_to_fit();
  int error = 0;
  EXPECT_FALSE(encodePngPicture(*fb, &small, &reason, &error));
  EXPECT_EQ(ENOMEM, error);
}

}  // namespace
}  // namespace samples
