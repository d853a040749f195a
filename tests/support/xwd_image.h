// A screenshot in the X Window Dump format, as xwd writes it: a big-endian header of
// 25 32-bit fields and the window name, the colour entries, then the pixels in the
// header's byte order, bits_per_pixel each, bytes_per_line per row. Only true-colour
// images (ZPixmap, 24 or 32 bits per pixel) are read.
#ifndef TESTS_SUPPORT_XWD_IMAGE_H_
#define TESTS_SUPPORT_XWD_IMAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace samples_test {

struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row

  // Outside the image: 0 (black).
  std::uint32_t at(int x, int y) const {
    if (x < 0 || x >= width || y < 0 || y >= height) return 0;
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

// nullopt with the reason in *error for a file that is cut short or of another kind.
std::optional<XwdImage> readXwd(std::string_view file, std::string* error);

}  // namespace samples_test

#endif  // TESTS_SUPPORT_XWD_IMAGE_H_
