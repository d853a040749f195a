// A six-byte real exactly as kept in variables and sample files: byte 0 the biased
// exponent (bias 129, 0 means zero whatever the other bytes hold), bytes 1..5 the 39
// fraction bits low byte first, bit 7 of byte 5 the sign. It holds bytes only: every
// calculation widens it to Extended first, and a result comes back through
// extendedToReal6, so that every rounding point shows in the code.
#ifndef LIB_REAL6_H_
#define LIB_REAL6_H_

#include <array>
#include <cstdint>
#include <optional>

#include "lib/extended.h"

namespace samples {

struct Real6 {
  std::array<std::uint8_t, 6> bytes{};  // all zero: the value 0
};

bool operator==(const Real6& a, const Real6& b);  // same six bytes, not same value

// Exact; never stops. An exponent byte of 0 gives +0.
Extended real6ToExtended(Real6 r);

// Nearest, ties away from zero (bit 23 of the significand decides; bits 22..0 are not
// looked at). |x| < 2^-128 gives six zero bytes; a magnitude that rounds to 2^127 or
// more (infinities and NaNs included) stops with 205. In this order:
//   1. e is the exponent field of x less 16254 (16383 - 129): the Real6 exponent byte.
//   2. e <= 0: six zero bytes, whatever the sign.
//   3. e >= 256: stop 205.
//   4. k is the top 40 bits of the significand, plus 1 when bit 23 is set.
//   5. k = 2^40 (the rounding carried) becomes 2^39 with e + 1; e = 256 then stops 205.
//   6. Byte 0 is e, bytes 1..5 the 39 bits of k below its top bit, low byte first, and
//      bit 7 of byte 5 the sign of x.
Real6 extendedToReal6(Extended x);

// The same rounding without the stop: nullopt where extendedToReal6 stops with 205.
std::optional<Real6> tryExtendedToReal6(Extended x);

// The nearest Real6 to num / den, as a program constant is stored (0.1, -9999.9, ...).
Real6 real6Constant(std::int32_t num, std::int32_t den);

// A Real6 as a double, for the figures that only place pixels and print a few digits
// (the study's chart): exact, the 40 significant bits fitting the 53 of a double.
double real6ToDouble(Real6 r);

// The Real6 nearest to a double, through its exact Extended value, as extendedToReal6
// rounds it. REQUIRES: x finite
Real6 doubleToReal6(double x);

// A double as an Extended, exactly (its 53 bits fit the 64), and the double nearest to an
// Extended, ties to even, in integer code: the same bits on every machine, where the
// processor's own conversion may keep a double at 64 bits. REQUIRES: x finite; for
// extendedToDouble |x| within the normal range of doubles, or 0
Extended doubleToExtended(double x);
double extendedToDouble(Extended x);

}  // namespace samples

#endif  // LIB_REAL6_H_
