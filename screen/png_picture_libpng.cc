#include "screen/png_picture.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace samples {

namespace {

constexpr int RowBytes = Framebuffer::Width / 8;

// What the libpng callbacks share. A failure leaves through longjmp from inside
// libpng, so everything here is plain data.
struct Output {
  std::string* bytes = nullptr;  // within its capacity: no allocation inside libpng
  int error = 0;                 // ENOMEM when the bytes outgrew it, or 0
  char libpngMessage[128] = {};  // libpng's own reason, when not a write
  std::jmp_buf failed;
};

Output* outputOf(png_structp png) { return static_cast<Output*>(png_get_io_ptr(png)); }

void writeBytes(png_structp png, png_bytep data, std::size_t n) {
  Output* out = outputOf(png);
  if (out->bytes->capacity() - out->bytes->size() < n) {
    out->error = ENOMEM;
    png_error(png, "the picture outgrew its buffer");
  }
  out->bytes->append(reinterpret_cast<const char*>(data), n);
}

void flushNothing(png_structp) {}  // the bytes are kept whole, then written at once

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Output* out = static_cast<Output*>(png_get_error_ptr(png));
  if (out->error == 0) std::snprintf(out->libpngMessage, sizeof out->libpngMessage, "%s", message);
  // libpng's and zlib's own lack of memory ("Out of memory", "... insufficient memory")
  if (out->error == 0 && std::strstr(message, "emory") != nullptr) out->error = ENOMEM;
  std::longjmp(out->failed, 1);
}

void onWarning(png_structp, png_const_charp) {}  // nothing for the user to do

// One row of the mode as one-bit pixels, the leftmost in the high bit.
void packRow(const Framebuffer& frame, int y, std::array<png_byte, RowBytes>& row) {
  row.fill(0);
  for (int x = 0; x < Framebuffer::Width; ++x)
    if (frame.pixel(x, y) == Framebuffer::White)
      row[x / 8] |= static_cast<png_byte>(0x80 >> (x % 8));
}

// REQUIRES: out.bytes set. False with out's reason set when libpng or a write fails.
bool writeStream(const Framebuffer& frame, Output& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onError, onWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    out.error = ENOMEM;
    return false;
  }
  if (setjmp(out.failed) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, writeBytes, flushNothing);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, Framebuffer::Width, Framebuffer::Height * Framebuffer::RowRepeat, 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::array<png_byte, RowBytes> row;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    packRow(frame, y, row);
    for (int repeat = 0; repeat < Framebuffer::RowRepeat; ++repeat) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodePngPicture(const Framebuffer& frame, std::string* bytes, std::string* reason,
                      int* error) {
  bytes->clear();
  Output out;
  out.bytes = bytes;
  if (writeStream(frame, out)) return true;
  *reason = out.error != 0 ? std::strerror(out.error) : out.libpngMessage;
  if (error != nullptr) *error = out.error;
  return false;
}

}  // namespace samples
