#include "generators/uniform_source.h"

#include <bit>

namespace samples {

namespace {

// The new state divided by 2^32 and cut to 24 significant bits, as v x 2^-32: the
// state 0 has no leading bit and stands for the smallest value, that of the state 1.
std::uint32_t cutState(std::uint32_t state) {
  const std::uint32_t v = state == 0 ? 1u : state;
  const int low = 8 - std::countl_zero(v);  // bits below the 24 highest significant ones
  return low > 0 ? v & ~((1u << low) - 1u) : v;
}

}  // namespace

Real6 UniformSource::next() {
  state_ = state_ * 69069u + 1u;  // unsigned: wraps modulo 2^32 by definition
  const std::uint32_t v = cutState(state_);
  const int zeros = std::countl_zero(v);
  const std::uint32_t top = v << zeros;  // bit 31 the implied leading bit
  const auto e = static_cast<std::uint8_t>(128 - zeros);
  return Real6{{e, 0, 0, static_cast<std::uint8_t>(top >> 8), static_cast<std::uint8_t>(top >> 16),
                static_cast<std::uint8_t>((top >> 24) & 0x7F)}};
}

std::uint32_t UniformSource::stateAfter(std::uint32_t state, std::uint64_t steps) {
  // (a, c) is s -> a s + c; the map for 2^k steps squares into the one for 2^(k+1).
  std::uint32_t a = 69069u, c = 1u;
  for (; steps != 0; steps >>= 1) {
    if (steps & 1) state = a * state + c;  // unsigned: modulo 2^32
    c = a * c + c;
    a = a * a;
  }
  return state;
}

std::uint32_t UniformSource::nextScaled() {
  state_ = state_ * 69069u + 1u;
  return cutState(state_);
}

}  // namespace samples
