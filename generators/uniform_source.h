// The one random source of the generators, seeded with the bit pattern of the signed
// 32-bit SEED. Each value is the new state divided by 2^32, cut to its 24 highest
// significant bits and built directly as a Real6: no floating-point arithmetic, no
// rounding. UniformSource::next, step by step:
//   1. state := state x 69069 + 1 modulo 2^32.
//   2. Normalise: shift the new state left until bit 31 is set, the exponent byte going
//      down from 128 by one a shift (2^-1 .. 2^-32); the state 0 counts as 1.
//   3. Pack: bit 31 is the implied leading bit, bits 30..8 are the 23 highest fraction
//      bits of the Real6 (its lower 16 zero), bits 7..0 are dropped; the sign is 0.
#ifndef GENERATORS_UNIFORM_SOURCE_H_
#define GENERATORS_UNIFORM_SOURCE_H_

#include <cstdint>

#include "lib/real6.h"

namespace samples {

class UniformSource {
 public:
  explicit UniformSource(std::int32_t seed) : state_(static_cast<std::uint32_t>(seed)) {}

  // A value in [2^-32, 1 - 2^-24]. The new state 0 (reached only from 0x5A1D58FB) gives
  // 2^-32, the value of the state 1, and the sequence goes on from 0.
  Real6 next();

  // The same step as next(), and its value times 2^32, which is a whole number: the new
  // state (1 for the state 0) with all but its 24 highest significant bits cleared.
  std::uint32_t nextScaled();

  std::uint32_t state() const { return state_; }

  // The state after `steps` more steps, without taking them: the step is the affine map
  // s -> 69069 s + 1 modulo 2^32, and n steps are that map composed n times, built by
  // squaring in about 64 compositions.
  static std::uint32_t stateAfter(std::uint32_t state, std::uint64_t steps);

 private:
  std::uint32_t state_;
};

}  // namespace samples

#endif  // GENERATORS_UNIFORM_SOURCE_H_
