/*
 * Builds small xwd dumps in memory and runs them through readXwd. One helper writes the header,
 * name and colour entry, so each test varies only the pixel layout and bytes. The accepted dumps
 * encode the same picture in two layouts and must decode alike; the refused ones each break a
 * different check.
 */
#include "tests/support/xwd_image.h"

#include <gtest/gtest.h>

#include <string>

namespace samples_test {
namespace {

// Appends the high byte first, the order in which readXwd decodes header fields: 105 becomes 00 00
// 00 69 in hexadecimal.
void put32(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// A 3 x 2 true-colour dump with a name and one colour entry, so that both offsets of
// the pixel data count.
std::string dump(std::uint32_t bitsPerPixel, std::uint32_t bytesPerLine, bool msbFirst,
                 const std::string& pixels) {
  // The five letters make the header size 105, and one 12-byte colour entry moves the pixels to
  // offset 117.
  const std::string name = "chart";
  std::string s;
  // The values stand in the order of the enum in readXwd. The 256 and the 1 differ on purpose of
  // position: the reader must multiply the latter, since 256 entries would put the pixels beyond
  // the file's end.
  const std::uint32_t fields[25] = {100 + static_cast<std::uint32_t>(name.size()),
                                    7,
                                    2,
                                    24,
                                    3,
                                    2,
                                    0,
                                    msbFirst ? 1u : 0u,
                                    32,
                                    0,
                                    32,
                                    bitsPerPixel,
                                    bytesPerLine,
                                    4,
                                    0xFF0000,
                                    0x00FF00,
                                    0x0000FF,
                                    8,
                                    256,
                                    1,
                                    3,
                                    2,
                                    0,
                                    0,
                                    0};
  for (std::uint32_t f : fields) put32(s, f);
  s += name;
  s += std::string(12, '\0');  // one colour entry
  return s + pixels;
}

// Each 24-bit row holds 9 bytes of pixels and 3 of padding, so a reader that ignored the line
// length would take "PAD" for the first pixel of row 1. Explicit lengths are needed because the
// literals contain NUL bytes.
TEST(ReadXwd, HonoursBitsPerPixelBytesPerLineAndByteOrder) {
  // Row 0: red, white, black; row 1: black, green, blue.
  const std::string lsb24 = std::string(
                                "\x00\x00\xFF"
                                "\xFF\xFF\xFF"
                                "\x00\x00\x00"
                                "PAD",
                                12) +
                            std::string(
                                "\x00\x00\x00"
                                "\x00\xFF\x00"
                                "\xFF\x00\x00"
                                "PAD",
                                12);
  // The first byte of each pixel lies outside all three masks and does not reach the result.
  const std::string msb32 = std::string(
                                "\x00\xFF\x00\x00"
                                "\x00\xFF\xFF\xFF"
                                "\x00\x00\x00\x00",
                                12) +
                            std::string(
                                "\x00\x00\x00\x00"
                                "\x00\x00\xFF\x00"
                                "\x00\x00\x00\xFF",
                                12);
  for (const std::string& file : {dump(24, 12, false, lsb24), dump(32, 12, true, msb32)}) {
    std::string error;
    const auto image = readXwd(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(3, image->width);
    EXPECT_EQ(2, image->height);
    const std::vector<std::uint32_t> expected = {0xFF0000, 0xFFFFFF, 0, 0, 0x00FF00, 0x0000FF};
    EXPECT_EQ(expected, image->rgb);
    // Column 3 is the first one past the right edge; without the bounds check it would read row
    // 1's first pixel.
    EXPECT_EQ(0u, image->at(3, 0));
  }
}

TEST(ReadXwd, RefusesShortAndForeignFiles) {
  std::string error;
  // Two rows of 12 bytes need 24, so this file is exactly one byte short.
  EXPECT_FALSE(readXwd(dump(32, 12, true, std::string(23, '\0')), &error));
  // The depth is refused before the pixel size is looked at.
  EXPECT_FALSE(readXwd(dump(16, 6, true, std::string(12, '\0')), &error));
  // 60 bytes cannot hold the 100-byte header.
  EXPECT_FALSE(readXwd(std::string(60, '\0'), &error));
  // Three pixels of 3 bytes need 9 per row, but the line says 8; the 24 bytes supplied are enough,
  // so only the line check can refuse it.
  EXPECT_FALSE(readXwd(dump(24, 8, false, std::string(24, '\0')), &error));  // line too short
}

}  // namespace
}  // namespace samples_test
