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
#include "lib/stop.h"

namespace samples {

struct Real6 {
  std::array<std::uint8_t, 6> bytes{};  // all zero: the value 0
};

bool operator==(const Real6& a, const Real6& b);  // same six bytes, not same value

// Exact; never stops. An exponent byte of 0 gives +0.
inline Extended real6ToExtended(Real6 r);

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
inline Real6 extendedToReal6(Extended x);

// The same rounding without the stop: nullopt where extendedToReal6 stops with 205.
inline std::optional<Real6> tryExtendedToReal6(Extended x);

// The nearest Real6 to num / den, as a program constant is stored (0.1, -9999.9, ...).
Real6 real6Constant(std::int32_t num, std::int32_t den);

// The conversions are inline: they stand in every sum a program keeps, and a call would
// pass the Extended through memory (float80_native.h). The six bytes are read and
// written as one little-endian word of 48 bits, which the compiler moves in two pieces.
namespace real6_detail {

constexpr int ToExtendedBias = 16254;  // 16383 - 129
constexpr std::uint64_t Bit39 = std::uint64_t{1} << 39;

inline std::uint64_t word(const Real6& r) {
  const auto& b = r.bytes;
  return std::uint64_t{b[0]} | std::uint64_t{b[1]} << 8 | std::uint64_t{b[2]} << 16 |
         std::uint64_t{b[3]} << 24 | std::uint64_t{b[4]} << 32 | std::uint64_t{b[5]} << 40;
}

inline Real6 fromWord(std::uint64_t w) {
  Real6 r;
  for (int i = 0; i < 6; ++i) r.bytes[i] = static_cast<std::uint8_t>(w >> (8 * i));
  return r;
}

// The rounding itself, for both entries above; false when the value is too large.
inline bool nearestReal6(Extended x, Real6& r) {
  const std::uint16_t signExp = x.signExp();
  // 1.
  int e = static_cast<int>(signExp & 0x7FFF) - ToExtendedBias;
  // 2.
  r = Real6{};
  if (e <= 0) return true;
  // 3.
  if (e >= 256) return false;
  // 4. Bits 22..0 are not looked at.
  const std::uint64_t m = x.significand();
  std::uint64_t k = m >> 24;
  if ((m >> 23) & 1) ++k;
  // 5.
  if (k == (std::uint64_t{1} << 40)) {
    k = Bit39;
    ++e;
    if (e == 256) return false;
  }
  // 6. The sign is bit 47 of the word, bit 15 of signExp.
  const std::uint64_t fraction = (k - Bit39) & (Bit39 - 1);
  r = fromWord(static_cast<std::uint64_t>(e) | fraction << 8 |
               std::uint64_t{signExp & 0x8000u} << 32);
  return true;
}

}  // namespace real6_detail

inline Extended real6ToExtended(Real6 r) {
  const std::uint64_t w = real6_detail::word(r);
  const unsigned exponent = static_cast<unsigned>(w & 0xFF);
  if (exponent == 0) return Extended();
  const std::uint64_t fraction = (w >> 8) & (real6_detail::Bit39 - 1);
  const unsigned sign = static_cast<unsigned>(w >> 32) & 0x8000u;  // bit 47 of the word
  const auto signExp = static_cast<std::uint16_t>(sign | (exponent + real6_detail::ToExtendedBias));
  return Extended::fromBits(signExp, (std::uint64_t{1} << 63) | (fraction << 24));
}

inline std::optional<Real6> tryExtendedToReal6(Extended x) {
  Real6 r;
  if (!real6_detail::nearestReal6(x, r)) return std::nullopt;
  return r;
}

inline Real6 extendedToReal6(Extended x) {
  Real6 r;
  if (!real6_detail::nearestReal6(x, r)) [[unlikely]]
    stopWithError(StopCode::Overflow);
  return r;
}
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
