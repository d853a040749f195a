#include "lib/exponential.h"

#include <cstdint>

#include "lib/extended.h"

namespace samples {

namespace {

Extended ext(std::int32_t v) { return Extended(v); }

// 2^k, exact. REQUIRES: -16382 <= k && k <= 16383
Extended powerOfTwo(std::int32_t k) {
  return Extended::fromBits(static_cast<std::uint16_t>(16383 + k), std::uint64_t{1} << 63);
}

// ln 2 as the suite's correctly rounded ln gives it, split for exact products k x hi:
// hi keeps the 32 highest bits, lo = ln 2 - hi exactly.
struct Ln2Parts {
  Extended hi, lo;
};
Ln2Parts ln2Parts() {
  const Extended ln2 = ln(ext(2));
  const Extended hi = Extended::fromBits(ln2.signExp(), ln2.significand() & 0xFFFFFFFF00000000u);
  return {hi, ln2 - hi};
}

}  // namespace

Extended exponential(Extended x) {
  // k x hi is exact (k below 2^15, hi of 32 bits) and so is x - k x hi (both close).
  if (x < ext(-11000)) return Extended();
  if (x > ext(11000)) x = ext(11000);
  const Ln2Parts ln2 = ln2Parts();
  const Extended k = (x / (ln2.hi + ln2.lo)).roundToIntegral();
  const Extended r = (x - k * ln2.hi) - k * ln2.lo;
  // The Taylor series to r^24 / 24!, below 2^-90 for |r| <= 0.35, by Horner's rule.
  Extended p = ext(1);
  for (std::int32_t n = 24; n >= 1; --n) p = ext(1) + p * r / ext(n);
  return p * powerOfTwo(k.truncToInt32());
}

Extended pi() { return Extended::fromBits(0x4000, 0xC90FDAA22168C235u); }

}  // namespace samples
