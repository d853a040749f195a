#include "screen/png_picture.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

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
  int fd = -1;
  int error = 0;                 // errno of a failed write, or 0
  char libpngMessage[128] = {};  // libpng's own reason, when not a write
  std::jmp_buf failed;
};

Output* outputOf(png_structp png) { return static_cast<Output*>(png_get_io_ptr(png)); }

void writeBytes(png_structp png, png_bytep data, std::size_t n) {
  Output* out = outputOf(png);
  while (n > 0) {
    const ssize_t w = ::write(out->fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      out->error = w < 0 ? errno : EIO;
      png_error(png, "write failed");
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void flushNothing(png_structp) {}  // every write goes straight to the system

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Output* out = static_cast<Output*>(png_get_error_ptr(png));
  if (out->error == 0) std::snprintf(out->libpngMessage, sizeof out->libpngMessage, "%s", message);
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

// REQUIRES: out.fd open. False with out's reason set when libpng or a write fails.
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

bool writePngPicture(const Framebuffer& frame, const char* path, std::string* reason) {
  Output out;
  out.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out.fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  bool ok = writeStream(frame, out);
  if (::close(out.fd) != 0 && ok) {
    out.error = errno;
    ok = false;
  }
  if (!ok) *reason = out.error != 0 ? std::strerror(out.error) : out.libpngMessage;
  return ok;
}

}  // namespace samples
