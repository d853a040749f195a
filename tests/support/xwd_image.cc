/*
 * Turns the bytes of an xwd dump into 0xRRGGBB pixels. The header is decoded first, then its
 * format and sizes are checked against the file's length, and only then are pixels read, so the
 * inner loop needs no bounds checks of its own. Each refusal sets the error text and returns no
 * image.
 */
#include "tests/support/xwd_image.h"

namespace samples_test {

namespace {

std::uint32_t bigEndian32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended over the
  // higher bits.
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The channel of a pixel under mask, scaled to 8 bits.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no set bit, so the loop below would never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  // For mask 0xF800 the shift is 11 and max is 31, so a field value of 16 becomes 16 * 255 / 31 =
  // 131.
  const std::uint32_t max = mask >> shift;
  return ((pixel & mask) >> shift) * 255u / max;
}

}  // namespace

std::optional<XwdImage> readXwd(std::string_view file, std::string* error) {
  // The enumerators index h, so their order must stay that of the header's fields; FieldCount also
  // covers the trailing fields that have no name here.
  enum {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors,
    FieldCount = 25
  };
  if (file.size() < FieldCount * 4) {
    *error = "shorter than an xwd header";
    return std::nullopt;
  }
  std::uint32_t h[FieldCount];
  for (int i = 0; i < FieldCount; ++i) h[i] = bigEndian32(file, static_cast<std::size_t>(i) * 4);
  if (h[FileVersion] != 7 || h[PixmapFormat] != 2 || h[HeaderSize] < FieldCount * 4) {
    *error = "not a version 7 ZPixmap xwd file";
    return std::nullopt;
  }
  const std::uint32_t bpp = h[BitsPerPixel];
  if (bpp != 24 && bpp != 32) {
    *error = "bits per pixel " + std::to_string(bpp);
    return std::nullopt;
  }
  const std::uint64_t width = h[PixmapWidth], height = h[PixmapHeight];
  const std::uint64_t line = h[BytesPerLine];
  // The header size already includes the window name. Widening to 64 bits first keeps the product
  // and the sum from wrapping.
  const std::uint64_t start = std::uint64_t{h[HeaderSize]} + std::uint64_t{h[NColors]} * 12;
  // Bounding height before the multiplication keeps line * height within 64 bits. Rows longer than
  // their pixels are accepted as padded.
  if (width > 16384 || height > 16384 || line < width * (bpp / 8) ||
      start + line * height > file.size()) {
    *error = "pixels cut short";
    return std::nullopt;
  }
  XwdImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgb.resize(width * height);
  const bool msbFirst = h[ByteOrder] == 1;
  const std::size_t bytes = bpp / 8;
  for (std::uint64_t y = 0; y < height; ++y)
    for (std::uint64_t x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(start + y * line + x * bytes);
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint32_t b = static_cast<unsigned char>(file[at + i]);
        // The bytes 00 00 FF, least significant first, give FF << 16, which is 0xFF0000.
        pixel |= msbFirst ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
      }
      image.rgb[y * width + x] = channel(pixel, h[RedMask]) << 16 |
                                 channel(pixel, h[GreenMask]) << 8 | channel(pixel, h[BlueMask]);
    }
  return image;
}

}  // namespace samples_test
