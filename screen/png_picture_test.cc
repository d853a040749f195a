#include "screen/png_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace samples {
namespace {

using samples_test::TempDir;

// A frame with something at every edge and corner, a text and a diagonal: a row or a
// column out of place shows.
std::unique_ptr<Framebuffer> testFrame() {
  auto fb = std::make_unique<Framebuffer>();
  fb->rectangle(0, 0, 639, 199);
  fb->line(1, 1, 638, 198);
  fb->text(311, 14, "Sampl mean =   5.250");
  fb->line(7, 100, 7, 100);  // one pixel: the first bit of a byte is its leftmost
  return fb;
}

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

std::string written(const TempDir& dir, const Framebuffer& fb, const char* name) {
  std::string reason;
  EXPECT_TRUE(writePngPicture(fb, dir.file(name).c_str(), &reason)) << reason;
  return dir.readFile(name);
}

TEST(PngPicture, EveryPixelOfTheModeTwiceInARow) {
  TempDir dir;
  const auto fb = testFrame();
  Decoded d;
  std::string error;
  ASSERT_TRUE(decode(written(dir, *fb, "chart.png"), &d, &error)) << error;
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
  TempDir dir;
  const auto fb = testFrame();
  const std::string first = written(dir, *fb, "a.png");
  EXPECT_TRUE(first == written(dir, *fb, "b.png"));
  fb->line(320, 150, 320, 150);  // one pixel more
  EXPECT_TRUE(first != written(dir, *fb, "c.png"));
  // Only the image: no time stamp, no text, no gamma or colour chunks.
  EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), chunkTypes(first));
  // IHDR: 640 x 400, bit depth 1, greyscale.
  EXPECT_EQ(std::string("\x00\x00\x02\x80\x00\x00\x01\x90\x01\x00", 10), first.substr(16, 10));
}

TEST(PngPicture, UnwritablePathsGiveTheSystemsReason) {
  TempDir dir;
  const auto fb = testFrame();
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case Cases[] = {
      {dir.file("missing/chart.png"), "No such file or directory"},
      {dir.path(), "Is a directory"},
      {"/dev/full", "a device, not a regular file"},     // never opened: nothing written to it
      {dir.file("pipe"), "a pipe, not a regular file"},  // never opened: no wait for a reader
  };
  ASSERT_EQ(0, ::mkfifo(dir.file("pipe").c_str(), 0600));
  for (const Case& c : Cases) {
    std::string reason;
    EXPECT_FALSE(writePngPicture(*fb, c.path.c_str(), &reason)) << c.path;
    EXPECT_EQ(c.reason, reason) << c.path;
  }
  // Nothing is left beside the paths it tried.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

// The picture replaces the file whole, keeping its permissions; through a symbolic link
// the file it names is replaced and the link stays.
TEST(PngPicture, ReplacesTheFileWholeAndWritesThroughALink) {
  TempDir dir;
  const auto fb = testFrame();
  ASSERT_TRUE(dir.writeFile("old.png", "an earlier picture"));
  ASSERT_EQ(0, ::chmod(dir.file("old.png").c_str(), 0640));
  ASSERT_EQ(0, ::symlink("old.png", dir.file("link.png").c_str()));
  std::string reason;
  ASSERT_TRUE(writePngPicture(*fb, dir.file("link.png").c_str(), &reason)) << reason;
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.file("link.png").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(0, ::stat(dir.file("old.png").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ(written(dir, *fb, "fresh.png"), dir.readFile("old.png"));
  EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()));
}

}  // namespace
}  // namespace samples
