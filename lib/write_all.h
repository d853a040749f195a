// Writing a whole buffer to a descriptor: the one loop behind the stop line, the
// start-up message and the lines on standard error. A write interrupted by a signal
// calls the interrupt hook (the keyboard break registers its check there, so that a
// write blocked on a full pipe ends at Ctrl-C), then is repeated.
#ifndef LIB_WRITE_ALL_H_
#define LIB_WRITE_ALL_H_

#include <cstddef>

namespace samples {

// True when all n bytes went out. Otherwise false with the system's errno in *err (EIO
// when the system wrote nothing without an error); err may be nullptr.
bool writeAll(int fd, const void* data, std::size_t n, int* err = nullptr);

using WriteInterruptHook = void (*)();
void setWriteInterruptHook(WriteInterruptHook hook);

// The run is ending (a signal ended it): from now on each write waits a moment at most
// for its descriptor to take bytes, so that a held terminal (Ctrl-S) or a reader that
// stopped reading cannot hold the end; the bytes it would not take are given up (EAGAIN).
void setWritesEnding();

}  // namespace samples

#endif  // LIB_WRITE_ALL_H_
