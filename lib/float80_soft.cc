#include "lib/float80_soft.h"

#include <bit>
#include <cmath>

#ifndef __SIZEOF_INT128__
#error "the software Extended needs a compiler with unsigned __int128"
#endif

namespace samples {

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr int Bias = 16383;
constexpr int MaxField = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

constexpr U128 make128(std::uint64_t hi, std::uint64_t lo) { return (U128{hi} << 64) | lo; }
constexpr std::uint64_t hi64(U128 v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t lo64(U128 v) { return static_cast<std::uint64_t>(v); }

int leadingZeros128(U128 v) {
  return hi64(v) != 0 ? std::countl_zero(hi64(v)) : 64 + std::countl_zero(lo64(v));
}

// v >> n with every bit shifted out ORed into bit 0, so rounding still sees them.
U128 shiftRightJam(U128 v, int n) {
  if (n <= 0) return v;
  if (n >= 128) return v != 0 ? 1 : 0;
  return (v >> n) | (((v << (128 - n)) != 0) ? 1 : 0);
}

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

// ---- Natural logarithm ----------------------------------------------------------
// Fixed-point values below are scaled by 2^-128 unless named otherwise.

// High 128 bits of the 256-bit product a × b (truncated).
U128 mulHigh(U128 a, U128 b) {
  const U128 hh = U128{hi64(a)} * hi64(b);
  const U128 hl = U128{hi64(a)} * lo64(b);
  const U128 lh = U128{lo64(a)} * hi64(b);
  const U128 ll = U128{lo64(a)} * lo64(b);
  const U128 mid = (ll >> 64) + lo64(hl) + lo64(lh);
  return hh + (hl >> 64) + (lh >> 64) + (mid >> 64);
}

// Σ 1 / ((2i + 1) n^(2i + 1)) = atanh(1/n), for odd n ≥ 3.
constexpr U128 atanhOfInverse(U128 n) {
  U128 power = ~U128{0} / n;  // 2^128 / n, as n does not divide 2^128
  const U128 n2 = n * n;
  U128 sum = 0;
  for (U128 i = 1; power != 0; i += 2) {
    sum += power / i;
    power /= n2;
  }
  return sum;
}

constexpr U128 Ln2 = 2 * atanhOfInverse(3);  // ln 2 = 2 atanh(1/3)
// The x87 loads ln 2 rounded to 64 bits and scales log2 by it.
constexpr std::uint64_t Ln2Rounded64 = hi64(Ln2) + ((lo64(Ln2) >> 63) != 0 ? 1 : 0);
static_assert(Ln2Rounded64 == 0xB17217F7D1CF79ACu, "ln 2 series is off");

// (Ln2Rounded64 / ln 2 − 1) × 2^128: the relative step from ln to the x87 result.
constexpr U128 Ln2Correction = ((make128(Ln2Rounded64, 0) - Ln2) << 64) / hi64(Ln2);
static_assert(make128(Ln2Rounded64, 0) > Ln2, "the correction assumes ln 2 rounds up");

constexpr int NormalizationSteps = 32;
struct LnFactors {
  U128 v[NormalizationSteps + 1];  // v[k] = ln(1 + 2^-k); v[0] unused
};
constexpr LnFactors makeLnFactors() {
  LnFactors t{};
  for (int k = 1; k <= NormalizationSteps; ++k)
    t.v[k] = 2 * atanhOfInverse((U128{1} << (k + 1)) + 1);  // ln(1+q) = 2 atanh(q/(2+q))
  return t;
}
constexpr LnFactors LnOnePlusPow2 = makeLnFactors();

constexpr int SeriesTerms = 16;  // |t| < 2^-8: the 17th term is below 2^-128 of the result
struct Reciprocals {
  U128 v[SeriesTerms + 1];  // v[n] = 1/n scaled by 2^-126
};
constexpr Reciprocals makeReciprocals() {
  Reciprocals r{};
  for (int n = 1; n <= SeriesTerms; ++n) r.v[n] = (U128{1} << 126) / static_cast<unsigned>(n);
  return r;
}
constexpr Reciprocals Inverse = makeReciprocals();

// A wide intermediate: sig × 2^(exp − Bias − 127), as roundPack takes it.
struct Wide {
  bool negative;
  int exp;
  U128 sig;
};

Wide normalized(Wide w) {
  const int shift = leadingZeros128(w.sig);
  return {w.negative, w.exp - shift, w.sig << shift};
}

// The x87 result: the true logarithm times Ln2Rounded64 / ln 2.
SoftFloat80 roundScaledByLn2Rounded(Wide w) {
  w = normalized(w);
  const U128 half = shiftRightJam(w.sig, 1);
  return normalizeRoundPack(w.negative, w.exp + 1, half + mulHigh(half, Ln2Correction));
}

// ln(1 + t) for 0 < |t| < 2^-8, where |t| = magnitude × 2^-fractionBits exactly:
// t × Σ (−t)^(n−1) / n, so the result keeps its relative precision however small t is.
Wide lnNearOne(bool negative, std::uint64_t magnitude, int fractionBits) {
  const int s = std::countl_zero(magnitude);
  const std::uint64_t tNorm = magnitude << s;              // |t| = tNorm × 2^-(fractionBits + s)
  const U128 t = U128{magnitude} << (128 - fractionBits);  // |t| scaled by 2^-128
  U128 q = Inverse.v[SeriesTerms];                         // scaled by 2^-126
  for (int n = SeriesTerms - 1; n >= 1; --n) {
    const U128 tq = mulHigh(t, q);
    q = negative ? Inverse.v[n] + tq : Inverse.v[n] - tq;
  }
  // |t| × q as a 192-bit product; its top 128 bits with the rest jammed.
  const U128 low = U128{tNorm} * lo64(q);
  const U128 top = U128{tNorm} * hi64(q) + (low >> 64);
  return {negative, Bias + 65 - fractionBits - s, top | (lo64(low) != 0 ? 1 : 0)};
}

// ln x for x = sig × 2^(exp − Bias − 63) with |x − 1| ≥ 2^-9 roughly: x = w × 2^k with
// w in [1/2, 1); w is driven up to 1 by factors 1 + 2^-j whose logarithms are known.
Wide lnFarFromOne(int exp, std::uint64_t sig) {
  const int k = exp - Bias + 1;
  constexpr U128 One127 = U128{1} << 127;  // w is scaled by 2^-127
  U128 w = U128{sig} << 63;
  U128 sum = 0;  // −ln of the product of the factors taken
  for (int j = 1; j <= NormalizationSteps; ++j) {
    const U128 c = w + (w >> j);
    if (c <= One127) {
      w = c;
      sum += LnOnePlusPow2.v[j];
    }
  }
  // −ln(1 − d) = d + d²/2 + d³/3 + …, d < 2^-32: three terms reach 2^-128.
  const U128 d = (One127 - w) << 1;
  const U128 d2 = mulHigh(d, d);
  const U128 d3 = mulHigh(d2, d);
  const U128 s = sum + d + d2 / 2 + d3 / 3;  // −ln w, below ln 2
  // k ln 2 − s in fixed point scaled by 2^-112 (|k| < 2^15).
  const std::uint64_t absK = static_cast<std::uint64_t>(k < 0 ? -k : k);
  const U128 kLn2 = ((U128{absK} * hi64(Ln2)) << 48) + ((U128{absK} * lo64(Ln2)) >> 16);
  const U128 s112 = s >> 16;
  if (k > 0 && kLn2 >= s112) return {false, Bias + 15, kLn2 - s112};
  if (k > 0) return {true, Bias + 15, s112 - kLn2};
  return {true, Bias + 15, kLn2 + s112};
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

SoftFloat80 SoftFloat80::ln(SoftFloat80 a) {
  const Unpacked ua = unpack(a);
  if (isNaNOrUnsupported(ua)) return propagateNaN(a, ua);
  if (ua.kind == Kind::Zero) return infinity(true);
  if (ua.negative) return pack(false, MaxField, IntegerBit | QuietBit);
  if (ua.kind == Kind::Infinite) return a;
  constexpr std::uint64_t NearOne = std::uint64_t{1} << 55;       // 2^-8 of the significand
  if (ua.exp == Bias && ua.significand < IntegerBit + NearOne) {  // [1, 1 + 2^-8)
    if (ua.significand == IntegerBit) return zero(false);
    return roundScaledByLn2Rounded(lnNearOne(false, ua.significand - IntegerBit, 63));
  }
  if (ua.exp == Bias - 1 && ua.significand > 0 - (NearOne << 1)) {  // (1 − 2^-8, 1)
    return roundScaledByLn2Rounded(lnNearOne(true, 0 - ua.significand, 64));
  }
  return roundScaledByLn2Rounded(lnFarFromOne(ua.exp, ua.significand));
}

}  // namespace samples
