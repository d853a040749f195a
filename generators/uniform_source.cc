#include "generators/uniform_source.h"

namespace samples {

Real6 UniformSource::next() {
  state_ = state_ * 69069u + 1u;  // unsigned: wraps modulo 2^32 by definition
  // Step 2: normalise. The state 0 has no leading bit: it stands for the smallest value.
  std::uint32_t v = state_ == 0 ? 1u : state_;
  std::uint8_t e = 128;
  while ((v & 0x80000000u) == 0) {
    v <<= 1;
    --e;
  }
  // Step 3: bit 31 is the implied leading bit; bits 0..7 are dropped.
  return Real6{{e, 0, 0, static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                static_cast<std::uint8_t>((v >> 24) & 0x7F)}};
}

}  // namespace samples
