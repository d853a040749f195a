// What the keyboard break's system files share: whole writes made of single ones.
#include "lib/keyboard_break.h"

#include <cerrno>

namespace samples {

bool writeAllOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const long w = writeOnceOrBreak(fd, p, n, err);
    if (w < 0) return false;
    if (w == 0) {
      *err = EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace samples
