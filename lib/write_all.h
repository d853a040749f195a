// Writing a whole buffer to a descriptor: the one loop behind the stop line, the
// start-up message and the terminal's converted text. A write interrupted by a signal
// is repeated; a break is seen at the console's next operation.
#ifndef LIB_WRITE_ALL_H_
#define LIB_WRITE_ALL_H_

#include <cstddef>

namespace samples {

// True when all n bytes went out. Otherwise false with the system's errno in *err (EIO
// when the system wrote nothing without an error); err may be nullptr.
bool writeAll(int fd, const void* data, std::size_t n, int* err = nullptr);

}  // namespace samples

#endif  // LIB_WRITE_ALL_H_
