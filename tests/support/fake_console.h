// Console ends over strings for tests: a source that hands out chunks as a terminal
// hands out typed lines, and a sink that keeps every hand-over, either of them able to
// fail with a chosen errno.
#ifndef TESTS_SUPPORT_FAKE_CONSOLE_H_
#define TESTS_SUPPORT_FAKE_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lib/console.h"

namespace samples_test {

// Hands out one chunk per read (at most max bytes of it); then the end of the input, or
// a failure with `failErrno`.
class ChunkSource : public samples::ByteSource {
 public:
  explicit ChunkSource(std::vector<std::string> chunks = {}, int failErrno = 0)
      : chunks_(std::move(chunks)), failErrno_(failErrno) {}
  long read(std::uint8_t* buf, std::size_t max, int* err) override;
  int reads = 0;
  std::size_t largestAsk = 0;

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
  int failErrno_;
};

// Keeps every hand-over; takes at most `limit` bytes of each, or fails with failErrno.
class RecordingSink : public samples::ByteSink {
 public:
  long write(const std::uint8_t* buf, std::size_t n, int* err) override;
  std::vector<std::string> handOvers;
  std::string bytes;
  std::size_t limit = static_cast<std::size_t>(-1);
  int failErrno = 0;
};

}  // namespace samples_test

#endif  // TESTS_SUPPORT_FAKE_CONSOLE_H_
