/*
 * Moves values between Real6, double and Extended; a double reaches Real6 only through its exact
 * Extended, so extendedToReal6 does the only rounding.
 */
#include "lib/real6.h"

#include <algorithm>
#include <cmath>

#include "lib/stop.h"

namespace samples {

bool operator==(const Real6& a, const Real6& b) { return a.bytes == b.bytes; }

Real6 real6Constant(std::int32_t num, std::int32_t den) {
  return extendedToReal6(Extended::ratio(num, den));
}

double real6ToDouble(Real6 r) {
  const int e = r.bytes[0];
  if (e == 0) return 0;
  std::uint64_t fraction = 0;
  for (int k = 5; k >= 1; --k) fraction = fraction << 8 | r.bytes[k];
  const bool negative = (fraction >> 39) & 1;
  fraction &= (std::uint64_t{1} << 39) - 1;
  // Puts back the implied top bit 2^39: exponent byte 128 with fraction 0 gives 2^39 * 2^-40 =
  // 0.5.
  const double v = std::ldexp(static_cast<double>(fraction | std::uint64_t{1} << 39), e - 129 - 39);
  return negative ? -v : v;
}

Extended doubleToExtended(double x) {
  if (x == 0) return Extended();
  int e = 0;
  const double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= |m| < 1
  Extended v = Extended::fromInt64(static_cast<std::int64_t>(std::ldexp(m, 53)));  // exact
  // Steps of at most 30 keep the shifted 1 within an int; for x = 1, e is 1 and the divisors are
  // 2^30, then 2^22.
  for (int k = e - 53; k > 0; k -= std::min(k, 30)) v = v * Extended(1 << std::min(k, 30));
  for (int k = 53 - e; k > 0; k -= std::min(k, 30)) v = v / Extended(1 << std::min(k, 30));
  return v;
}

double extendedToDouble(Extended x) {
  if (x.isZero()) return 0;
  const std::uint64_t m = x.significand();  // x = m 2^(field - 16383 - 63)
  std::uint64_t q = m >> 11;
  const std::uint64_t rest = m & 0x7FF;
  // 0x400 is half of the 11 dropped bits: at exactly half, an odd q goes up and an even one stays.
  if (rest > 0x400 || (rest == 0x400 && (q & 1) != 0)) ++q;  // 2^53 at most: still exact
  const double d = std::ldexp(static_cast<double>(q), x.exponentField() - 16383 - 52);
  return x.signBit() ? -d : d;
}

Real6 doubleToReal6(double x) { return extendedToReal6(doubleToExtended(x)); }

}  // namespace samples
