/*
 * Scripted read and write ends: the source walks its chunks with next_ and gives its final answer
 * once they run out, while the sink logs what each successful call offered and what it took.
 */
#include "tests/support/fake_console.h"

#include <algorithm>

namespace samples_test {

long ChunkSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  ++reads;
  largestAsk = std::max(largestAsk, max);
  if (next_ >= chunks_.size()) {
    if (failErrno_ == 0) return 0;
    *err = failErrno_;
    return -1;
  }
  std::string& chunk = chunks_[next_];
  const std::size_t n = std::min(max, chunk.size());
  std::copy(chunk.begin(), chunk.begin() + static_cast<long>(n), buf);
  // The tail stays for the next read: "abcde" with max 2 comes out as "ab", "cd", "e".
  chunk.erase(0, n);
  if (chunk.empty()) ++next_;
  return static_cast<long>(n);
}

long RecordingSink::write(const std::uint8_t* buf, std::size_t n, int* err) {
  if (failErrno != 0) {
    *err = failErrno;
    return -1;
  }
  const std::size_t taken = std::min(n, limit);
  // Logged at its full length n, even when limit cuts what counts as written.
  handOvers.emplace_back(reinterpret_cast<const char*>(buf), n);
  bytes.append(reinterpret_cast<const char*>(buf), taken);
  return static_cast<long>(taken);
}

}  // namespace samples_test
