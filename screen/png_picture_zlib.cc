// The chart's picture where there is no libpng (the Windows build): the same file,
// byte for byte, written here with zlib alone. It is what libpng writes for this one
// kind of picture: the signature, IHDR, the rows deflated as libpng deflates them (level
// 9, a 32 KiB window, memory level 8, the default strategy; every row with filter
// byte 0, as libpng filters none below 8 bits a pixel), cut into IDAT chunks of 8192
// bytes as its buffer fills, and IEND.
#include "screen/png_picture.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace samples {

namespace {

constexpr int RowBytes = Framebuffer::Width / 8;
constexpr std::size_t IdatBytes = 8192;  // libpng's compression buffer

class PngBytes {
 public:
  explicit PngBytes(std::string* bytes) : bytes_(bytes) {}

  // False when the bytes would outgrow the room the caller reserved.
  bool append(const void* data, std::size_t n) {
    if (bytes_->capacity() - bytes_->size() < n) return false;
    bytes_->append(static_cast<const char*>(data), n);
    return true;
  }

  bool chunk(const char type[4], const std::uint8_t* data, std::size_t n) {
    std::uint8_t head[8];
    put32(head, static_cast<std::uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));
    std::uint8_t tail[4];
    put32(tail, static_cast<std::uint32_t>(crc));
    return append(head, 8) && append(data, n) && append(tail, 4);
  }

  static void put32(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
  }

 private:
  std::string* bytes_;
};

// One row of the mode as one-bit pixels after its filter byte, the leftmost in the
// high bit.
void packRow(const Framebuffer& frame, int y, std::array<std::uint8_t, 1 + RowBytes>& row) {
  row.fill(0);
  for (int x = 0; x < Framebuffer::Width; ++x)
    if (frame.pixel(x, y) == Framebuffer::White)
      row[1 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// The deflated rows as IDAT chunks; false with *error set (ENOMEM) or *reason.
bool writeImage(const Framebuffer& frame, PngBytes& out, int* error, const char** reason) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    *error = ENOMEM;
    return false;
  }
  std::array<std::uint8_t, IdatBytes> buffer;
  z.next_out = buffer.data();
  z.avail_out = IdatBytes;
  std::array<std::uint8_t, 1 + RowBytes> row;
  bool ok = true;
  // Each row goes in as libpng hands it over, the end after the last.
  const int rows = Framebuffer::Height * Framebuffer::RowRepeat;
  for (int r = 0; r <= rows && ok; ++r) {
    const bool last = r == rows;
    if (!last) packRow(frame, r / Framebuffer::RowRepeat, row);
    z.next_in = last ? nullptr : row.data();
    z.avail_in = last ? 0 : static_cast<uInt>(row.size());
    for (;;) {
      const int ret = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
        *reason = "the compression failed";
        ok = false;
        break;
      }
      const bool full = z.avail_out == 0;
      if (full || ret == Z_STREAM_END) {
        if (!out.chunk("IDAT", buffer.data(), IdatBytes - z.avail_out)) {
          *error = ENOMEM;
          ok = false;
          break;
        }
        z.next_out = buffer.data();
        z.avail_out = IdatBytes;
      }
      if (ret == Z_STREAM_END) break;
      if (!last && z.avail_in == 0 && !full) break;
    }
  }
  deflateEnd(&z);
  return ok;
}

}  // namespace

bool encodePngPicture(const Framebuffer& frame, std::string* bytes, std::string* reason,
                      int* error) {
  bytes->clear();
  PngBytes out(bytes);
  int err = 0;
  const char* why = nullptr;
  static constexpr std::uint8_t Signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::uint8_t header[13];
  PngBytes::put32(header, Framebuffer::Width);
  PngBytes::put32(header + 4, Framebuffer::Height * Framebuffer::RowRepeat);
  header[8] = 1;   // bit depth
  header[9] = 0;   // greyscale
  header[10] = 0;  // deflate
  header[11] = 0;  // the adaptive filters' method
  header[12] = 0;  // not interlaced
  const bool ok = out.append(Signature, sizeof Signature) && out.chunk("IHDR", header, 13) &&
                  writeImage(frame, out, &err, &why) && out.chunk("IEND", nullptr, 0);
  if (ok) return true;
  if (err == 0 && why == nullptr) err = ENOMEM;  // a chunk outgrew the room
  *reason = err != 0 ? std::strerror(err) : why;
  if (error != nullptr) *error = err;
  return false;
}

}  // namespace samples
