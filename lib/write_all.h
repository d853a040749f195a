// Writing a whole buffer to a descriptor: the one loop behind the stop line, the
// start-up message and the lines on standard error. A write interrupted by a signal
// calls the interrupt hook (the keyboard break registers its check there, so that a
// write blocked on a full pipe ends at Ctrl-C), then is repeated.
#ifndef LIB_WRITE_ALL_H_
#define LIB_WRITE_ALL_H_

#include <cstddef>

#include "lib/hooks.h"

namespace samples {

// True when all n bytes went out. Otherwise false with the system's errno in *err (EIO
// when the system wrote nothing without an error); err may be nullptr.
bool writeAll(int fd, const void* data, std::size_t n, int* err = nullptr);

}  // namespace samples

#endif  // LIB_WRITE_ALL_H_
