#include "screen/png_picture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

bool writePngPicture(const Framebuffer& frame, const char* path, std::string* reason, int* error) {
  auto failWith = [&](int err, const char* why) {
    *reason = why != nullptr ? why : std::strerror(err);
    if (error != nullptr) *error = err;
    return false;
  };
  // The file a link names is the one replaced; the link stays.
  std::string target = path;
  struct stat st;
  const bool existed = ::stat(path, &st) == 0;
  if (existed) {
    if (S_ISDIR(st.st_mode)) return failWith(EISDIR, nullptr);
    if (!S_ISREG(st.st_mode))
      return failWith(EINVAL, S_ISFIFO(st.st_mode) ? "a pipe, not a regular file"
                              : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)
                                  ? "a device, not a regular file"
                                  : "not a regular file");
    if (char* resolved = ::realpath(path, nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  } else if (errno != ENOENT) {
    return failWith(errno, nullptr);
  }
  std::string temporary = target + ".XXXXXX";
  Output out;
  out.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (out.fd < 0) return failWith(errno, nullptr);
  // As a file the program created afresh: the umask's permissions, or the earlier file's.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(out.fd, existed ? st.st_mode & 07777 : 0666 & ~mask);
  bool ok = writeStream(frame, out);
  if (ok && ::fsync(out.fd) != 0) {
    out.error = errno;
    ok = false;
  }
  if (::close(out.fd) != 0 && ok) {
    out.error = errno;
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    out.error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return failWith(out.error, out.error != 0 ? nullptr : out.libpngMessage);
  }
  return true;
}

}  // namespace samples
