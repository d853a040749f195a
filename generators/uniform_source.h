// The one random source of the generators: state := state x 69069 + 1 modulo 2^32,
// seeded with the bit pattern of the signed 32-bit SEED. Each value is the new state
// divided by 2^32, cut to its 24 highest significant bits and built directly as a Real6:
// no floating-point arithmetic, no rounding.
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

 private:
  std::uint32_t state_;
};

}  // namespace samples

#endif  // GENERATORS_UNIFORM_SOURCE_H_
