#include "lib/float80_soft.h"

#include <bit>
#include <cmath>

#include "lib/wide_int.h"

namespace samples {

namespace {

using wide::hi64;
using wide::leadingZeros128;
using wide::lo64;
using wide::make128;
using wide::shiftRightJam;
using wide::U128;

constexpr int Bias = 16383;
constexpr int MaxField = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

SoftFloat80 pack(bool negative, int field, std::uint64_t significand) {
  return SoftFloat80::fromBits(
      static_cast<std::uint16_t>((negative ? 0x8000 : 0) | static_cast<unsigned>(field)),
      significand);
}
SoftFloat80 defaultNaN() { return pack(true, MaxField, IntegerBit | QuietBit); }
SoftFloat80 infinity(bool negative) { return pack(negative, MaxField, IntegerBit); }
SoftFloat80 zero(bool negative) { return pack(negative, 0, 0); }

enum class Kind { Zero, Finite, Infinite, NaN, Unsupported };

// A finite value is significand × 2^(exp − Bias − 63) with bit 63 of the significand
// set; denormal operands are normalized here, so exp may be below 1.
struct Unpacked {
  Kind kind;
  bool negative;
  int exp;
  std::uint64_t significand;
};

Unpacked unpack(SoftFloat80 a) {
  const int field = a.signExp() & MaxField;
  const bool negative = (a.signExp() & 0x8000) != 0;
  std::uint64_t m = a.significand();
  if (field == MaxField) {
    // Without the integer bit these are pseudo-infinities and pseudo-NaNs: refused.
    if ((m & IntegerBit) == 0) return {Kind::Unsupported, negative, 0, m};
    return {(m << 1) == 0 ? Kind::Infinite : Kind::NaN, negative, field, m};
  }
  if (field == 0) {
    if (m == 0) return {Kind::Zero, negative, 0, 0};
    // Denormals and pseudo-denormals both have the weight of exponent 1.
    const int shift = std::countl_zero(m);
    return {Kind::Finite, negative, 1 - shift, m << shift};
  }
  if ((m & IntegerBit) == 0) return {Kind::Unsupported, negative, field, m};  // unnormal
  return {Kind::Finite, negative, field, m};
}

bool isNaNOrUnsupported(const Unpacked& u) {
  return u.kind == Kind::NaN || u.kind == Kind::Unsupported;
}

// The x87 choice between operands of which at least one is a NaN or refused: a refused
// encoding gives the default NaN; of two NaNs the larger significand wins (on a tie the
// positive one); the winner comes back quiet.
SoftFloat80 propagateNaN(SoftFloat80 a, const Unpacked& ua, SoftFloat80 b, const Unpacked& ub) {
  if (ua.kind == Kind::Unsupported || ub.kind == Kind::Unsupported) return defaultNaN();
  SoftFloat80 winner = a;
  if (ua.kind != Kind::NaN) {
    winner = b;
  } else if (ub.kind == Kind::NaN) {
    if (ub.significand > ua.significand ||
        (ub.significand == ua.significand && ua.negative && !ub.negative))
      winner = b;
  }
  return SoftFloat80::fromBits(winner.signExp(), winner.significand() | QuietBit);
}

SoftFloat80 propagateNaN(SoftFloat80 a, const Unpacked& ua) {
  if (ua.kind == Kind::Unsupported) return defaultNaN();
  return SoftFloat80::fromBits(a.signExp(), a.significand() | QuietBit);
}

// Rounds sig × 2^(exp − Bias − 127) (bit 127 of sig set; lower bits already jammed)
// to nearest even, once: at 64 bits for a normal result, at the denormal precision
// below the normal range. Too large a result becomes an infinity.
SoftFloat80 roundPack(bool negative, int exp, U128 sig) {
  if (exp < 1) sig = shiftRightJam(sig, 1 - exp);
  std::uint64_t q = hi64(sig);
  const std::uint64_t rest = lo64(sig);
  if (rest > IntegerBit || (rest == IntegerBit && (q & 1) != 0)) {
    ++q;
    if (q == 0) {  // carried out of 64 bits
      q = IntegerBit;
      ++exp;
    }
  }
  if (exp < 1) {
    // A denormal that rounded up to bit 63 is the smallest normal, exponent field 1.
    return pack(negative, (q & IntegerBit) != 0 ? 1 : 0, q);
  }
  if (exp >= MaxField) return infinity(negative);
  return pack(negative, exp, q);
}

// Normalizes a non-zero sig to bit 127 before rounding.
SoftFloat80 normalizeRoundPack(bool negative, int exp, U128 sig) {
  const int shift = leadingZeros128(sig);
  return roundPack(negative, exp - shift, sig << shift);
}

SoftFloat80 addMagnitudes(const Unpacked& a, const Unpacked& b, bool negative) {
  // Operands at bit 126, so that the carry of the sum fits.
  const Unpacked& big = a.exp >= b.exp ? a : b;
  const Unpacked& small = a.exp >= b.exp ? b : a;
  const U128 x = U128{big.significand} << 63;
  const U128 y = shiftRightJam(U128{small.significand} << 63, big.exp - small.exp);
  return normalizeRoundPack(negative, big.exp + 1, x + y);
}

SoftFloat80 subMagnitudes(const Unpacked& a, const Unpacked& b, bool negative) {
  // |a| − |b| with the sign of a; equal magnitudes give +0 in round to nearest.
  bool aBigger = a.exp > b.exp || (a.exp == b.exp && a.significand >= b.significand);
  if (a.exp == b.exp && a.significand == b.significand) return zero(false);
  const Unpacked& big = aBigger ? a : b;
  const Unpacked& small = aBigger ? b : a;
  const U128 x = U128{big.significand} << 63;
  const U128 y = shiftRightJam(U128{small.significand} << 63, big.exp - small.exp);
  return normalizeRoundPack(aBigger ? negative : !negative, big.exp + 1, x - y);
}

// a + b, with b's sign flipped for a subtraction.
SoftFloat80 addSigned(SoftFloat80 a, SoftFloat80 b, bool flipB) {
  Unpacked ua = unpack(a);
  Unpacked ub = unpack(b);
  if (isNaNOrUnsupported(ua) || isNaNOrUnsupported(ub)) return propagateNaN(a, ua, b, ub);
  if (flipB) ub.negative = !ub.negative;
  if (ua.kind == Kind::Infinite) {
    if (ub.kind == Kind::Infinite && ua.negative != ub.negative) return defaultNaN();
    return infinity(ua.negative);
  }
  if (ub.kind == Kind::Infinite) return infinity(ub.negative);
  if (ua.kind == Kind::Zero && ub.kind == Kind::Zero)
    return zero(ua.negative && ub.negative);  // −0 only from −0 + −0
  if (ua.kind == Kind::Zero) return roundPack(ub.negative, ub.exp, U128{ub.significand} << 64);
  if (ub.kind == Kind::Zero) return roundPack(ua.negative, ua.exp, U128{ua.significand} << 64);
  if (ua.negative == ub.negative) return addMagnitudes(ua, ub, ua.negative);
  return subMagnitudes(ua, ub, ua.negative);
}

}  // namespace

SoftFloat80 SoftFloat80::fromInt64(std::int64_t v) {
  if (v == 0) return zero(false);
  const bool negative = v < 0;
  // The magnitude through unsigned arithmetic, so that INT64_MIN needs no special case.
  std::uint64_t m = static_cast<std::uint64_t>(v);
  if (negative) m = 0 - m;
  const int shift = std::countl_zero(m);
  return pack(negative, Bias + 63 - shift, m << shift);
}

SoftFloat80 SoftFloat80::add(SoftFloat80 a, SoftFloat80 b) { return addSigned(a, b, false); }
SoftFloat80 SoftFloat80::sub(SoftFloat80 a, SoftFloat80 b) { return addSigned(a, b, true); }

SoftFloat80 SoftFloat80::mul(SoftFloat80 a, SoftFloat80 b) {
  const Unpacked ua = unpack(a);
  const Unpacked ub = unpack(b);
  if (isNaNOrUnsupported(ua) || isNaNOrUnsupported(ub)) return propagateNaN(a, ua, b, ub);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::Infinite || ub.kind == Kind::Infinite) {
    if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return defaultNaN();
    return infinity(negative);
  }
  if (ua.kind == Kind::Zero || ub.kind == Kind::Zero) return zero(negative);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  const U128 p = U128{ua.significand} * ub.significand;
  return normalizeRoundPack(negative, ua.exp + ub.exp - Bias + 1, p);
}

SoftFloat80 SoftFloat80::div(SoftFloat80 a, SoftFloat80 b) {
  const Unpacked ua = unpack(a);
  const Unpacked ub = unpack(b);
  if (isNaNOrUnsupported(ua) || isNaNOrUnsupported(ub)) return propagateNaN(a, ua, b, ub);
  const bool negative = ua.negative != ub.negative;
  if (ua.kind == Kind::Infinite) {
    if (ub.kind == Kind::Infinite) return defaultNaN();
    return infinity(negative);
  }
  if (ub.kind == Kind::Infinite) return zero(negative);
  if (ub.kind == Kind::Zero) return ua.kind == Kind::Zero ? defaultNaN() : infinity(negative);
  if (ua.kind == Kind::Zero) return zero(negative);
  // 128 quotient bits in two long divisions; the dividend is halved first when it is
  // not below the divisor, so that the first 64 bits do not overflow.
  int exp = ua.exp - ub.exp + Bias;
  U128 dividend = U128{ua.significand} << 64;
  if (ua.significand >= ub.significand) {
    dividend >>= 1;
    ++exp;
  }
  const std::uint64_t q1 = static_cast<std::uint64_t>(dividend / ub.significand);
  const U128 r1 = dividend % ub.significand;
  const U128 next = r1 << 64;
  const std::uint64_t q2 = static_cast<std::uint64_t>(next / ub.significand);
  const bool inexact = next % ub.significand != 0;
  return roundPack(negative, exp - 1, make128(q1, q2) | (inexact ? 1 : 0));
}

SoftFloat80 SoftFloat80::sqrt(SoftFloat80 a) {
  const Unpacked ua = unpack(a);
  if (isNaNOrUnsupported(ua)) return propagateNaN(a, ua);
  if (ua.kind == Kind::Zero) return a;  // sqrt(−0) = −0
  if (ua.negative) return defaultNaN();
  if (ua.kind == Kind::Infinite) return a;
  // value = m × 2^(e − 63), e unbiased. The radicand m × 2^63 or m × 2^64 (so that the
  // exponent left is even) has a square root in [2^63, 2^64).
  const int e = ua.exp - Bias;
  const bool odd = (e & 1) != 0;
  const U128 radicand = U128{ua.significand} << (odd ? 64 : 63);
  const int resultExp = (odd ? e - 1 : e) / 2 + Bias;
  // An estimate from a double (53 bits), one Newton step, then corrected to the
  // integer square root s.
  std::uint64_t s;
  {
    const double est = std::sqrt(static_cast<double>(radicand));
    s = est >= 18446744073709551615.0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(est);
    if (s < IntegerBit) s = IntegerBit;
    const U128 newton = (U128{s} + radicand / s) >> 1;
    s = newton > ~std::uint64_t{0} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(newton);
    while (U128{s} * s > radicand) --s;
    while (s != ~std::uint64_t{0} && U128{s + 1} * (s + 1) <= radicand) ++s;
  }
  // The root of an integer is never halfway, so the remainder alone decides:
  // root ≥ s + 1/2 exactly when radicand − s² > s.
  const U128 rem = radicand - U128{s} * s;
  if (rem > s) {
    ++s;
    if (s == 0) return pack(false, resultExp + 1, IntegerBit);
  }
  return pack(false, resultExp, s);
}

}  // namespace samples
