#include "lib/logarithm.h"

#include <array>
#include <bit>
#include <cassert>

namespace samples {

namespace {

using wide::hi64;
using wide::leadingZeros128;
using wide::lo64;
using wide::make128;
using wide::mulHigh;
using wide::U128;

constexpr int Bias = 16383;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// x = significand × 2^(exp − Bias − 63), bit 63 of significand set (denormals
// normalized, so exp may be below 1).
struct Operand {
  int exp;
  std::uint64_t significand;
};

Operand normalize(Float80Bits x) {
  const int field = x.signExp & 0x7FFF;
  if (field != 0) return {field, x.significand};
  const int shift = std::countl_zero(x.significand);
  return {1 - shift, x.significand << shift};
}

Float80Bits pack(bool negative, int field, std::uint64_t significand) {
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | static_cast<unsigned>(field)),
          significand};
}

// ---- The fast evaluation: 128-bit fixed point ------------------------------------
// Fixed-point values are scaled by 2^-128 unless named otherwise.

// Σ 1 / ((2i + 1) n^(2i + 1)) = atanh(1/n), for odd n ≥ 3; below the exact sum by less
// than 2.2 units per term.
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

constexpr U128 Ln2 = 2 * atanhOfInverse(3);  // ln 2 = 2 atanh(1/3), within 2^-120
static_assert(hi64(Ln2) == 0xB17217F7D1CF79ABu, "ln 2 series is off");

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

// Error bounds in units of the last bit of the normalized 128-bit result. Near 1 the
// series is good to 2^-123.8 relative (2^5 units). Far from 1 the error is at most
// 2^-106.4 absolute, most of it |k| ≤ 16446 times the error of Ln2, and |ln x| > 2^-9
// there, so below 2^30 units. The bounds are rounded up generously; the tests measure
// the errors against an exact reference.
constexpr std::uint64_t NearOneBound = std::uint64_t{1} << 8;
constexpr std::uint64_t FarBound = std::uint64_t{1} << 34;

// ln(1 + t) for 0 < |t| < 2^-8, where |t| = magnitude × 2^-fractionBits exactly:
// t × Σ (−t)^(n−1) / n, so the result keeps its relative precision however small t is.
LnEstimate lnNearOne(bool negative, std::uint64_t magnitude, int fractionBits) {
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
  const U128 sig = top | (lo64(low) != 0 ? 1 : 0);
  const int shift = leadingZeros128(sig);
  return {negative, Bias + 65 - fractionBits - s - shift, sig << shift, NearOneBound};
}

// ln x for x = sig × 2^(exp − Bias − 63) with |x − 1| ≥ 2^-8: x = w × 2^k with w in
// [1/2, 1); w is driven up to 1 by factors 1 + 2^-j whose logarithms are known.
LnEstimate lnFarFromOne(int exp, std::uint64_t sig) {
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
  bool negative = true;
  U128 magnitude = kLn2 + s112;
  if (k > 0) {
    negative = kLn2 < s112;
    magnitude = negative ? s112 - kLn2 : kLn2 - s112;
  }
  const int shift = leadingZeros128(magnitude);
  return {negative, Bias + 15 - shift, magnitude << shift, FarBound};
}

// ---- The slow evaluation: N-limb fixed point ---------------------------------------
// A value is Σ limb[i] × 2^(64 i) scaled by 2^-(64 (N − 1)): one integer limb on top.

template <int N>
struct Fixed {
  std::array<std::uint64_t, N> limb{};
  static constexpr int FractionBits = 64 * (N - 1);

  bool isZero() const {
    for (std::uint64_t l : limb)
      if (l != 0) return false;
    return true;
  }
  bool bit(int i) const { return ((limb[i / 64] >> (i % 64)) & 1) != 0; }
  int topBit() const {  // REQUIRES: not zero
    for (int i = N - 1; i >= 0; --i)
      if (limb[i] != 0) return 64 * i + 63 - std::countl_zero(limb[i]);
    return -1;
  }
  // 64 bits from bit `low` up (bits below 0 read as 0).
  std::uint64_t bitsFrom(int low) const {
    std::uint64_t r = 0;
    for (int i = 0; i < 64; ++i) {
      const int b = low + i;
      if (b >= 0 && b < 64 * N && bit(b)) r |= std::uint64_t{1} << i;
    }
    return r;
  }
};

template <int N>
Fixed<N> add(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const U128 s = U128{a.limb[i]} + b.limb[i] + carry;
    r.limb[i] = lo64(s);
    carry = hi64(s);
  }
  return r;
}

// REQUIRES: a >= b
template <int N>
Fixed<N> sub(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t d = a.limb[i] - b.limb[i];
    const std::uint64_t d2 = d - borrow;
    borrow = (a.limb[i] < b.limb[i] || d < borrow) ? 1 : 0;
    r.limb[i] = d2;
  }
  return r;
}

template <int N>
bool less(const Fixed<N>& a, const Fixed<N>& b) {
  for (int i = N - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  return false;
}

template <int N>
Fixed<N> divSmall(const Fixed<N>& a, std::uint64_t d) {
  Fixed<N> r;
  std::uint64_t rem = 0;
  for (int i = N - 1; i >= 0; --i) {
    const U128 cur = make128(rem, a.limb[i]);
    r.limb[i] = static_cast<std::uint64_t>(cur / d);
    rem = static_cast<std::uint64_t>(cur % d);
  }
  return r;
}

template <int N>
Fixed<N> mulSmall(const Fixed<N>& a, std::uint64_t m) {
  Fixed<N> r;
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const U128 p = U128{a.limb[i]} * m + carry;
    r.limb[i] = lo64(p);
    carry = hi64(p);
  }
  return r;
}

// a × b, truncated to the fraction bits.
template <int N>
Fixed<N> mul(const Fixed<N>& a, const Fixed<N>& b) {
  std::array<std::uint64_t, 2 * N> p{};
  for (int i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < N; ++j) {
      const U128 t = U128{a.limb[i]} * b.limb[j] + p[i + j] + carry;
      p[i + j] = lo64(t);
      carry = hi64(t);
    }
    p[i + N] = carry;
  }
  Fixed<N> r;
  for (int i = 0; i < N; ++i) r.limb[i] = p[i + N - 1];
  return r;
}

// p / q for 0 <= p < q < 2^126, truncated: long division, one bit at a time.
template <int N>
Fixed<N> ratio(U128 p, U128 q) {
  Fixed<N> r;
  U128 rem = p;
  for (int b = Fixed<N>::FractionBits - 1; b >= 0; --b) {
    rem <<= 1;
    if (rem >= q) {
      rem -= q;
      r.limb[b / 64] |= std::uint64_t{1} << (b % 64);
    }
  }
  return r;
}

// 2 atanh(t) = 2 Σ t^(2i+1) / (2i+1) for 0 <= t <= 1/3, and the number of terms.
template <int N>
Fixed<N> twiceAtanh(const Fixed<N>& t, int& terms) {
  const Fixed<N> t2 = mul(t, t);
  Fixed<N> sum;
  Fixed<N> power = t;
  terms = 0;
  for (std::uint64_t i = 1; !power.isZero(); i += 2) {
    sum = add(sum, divSmall(power, i));
    power = mul(power, t2);
    ++terms;
  }
  return add(sum, sum);
}

// floor(√2 × 2^63): significands above it are taken as halves of the next binade, so
// that the series argument stays below 0.172.
constexpr std::uint64_t Sqrt2Significand = 0xB504F333F9DE6484u;

// ln x at N limbs; false when the error bound does not decide the rounding.
template <int N>
bool lnAtPrecision(Operand x, Float80Bits& out) {
  int k = x.exp - Bias;
  bool argumentNegative = false;
  U128 p, q;  // the series argument |p| / q = |m − 1| / (m + 1), m = x / 2^k
  if (x.significand > Sqrt2Significand) {
    ++k;
    argumentNegative = true;
    p = (U128{1} << 64) - x.significand;
    q = (U128{1} << 64) + x.significand;
  } else {
    p = x.significand - IntegerBit;
    q = U128{IntegerBit} + x.significand;
  }
  int terms = 0;
  const Fixed<N> ln2 = twiceAtanh(ratio<N>(1, 3), terms);
  const int ln2Terms = terms;
  const Fixed<N> series = twiceAtanh(ratio<N>(p, q), terms);
  const std::uint64_t absK = static_cast<std::uint64_t>(k < 0 ? -k : k);
  const Fixed<N> kLn2 = mulSmall(ln2, absK);
  // k ln 2 ± series, as a sign and a magnitude.
  const bool kNegative = k < 0;
  Fixed<N> magnitude;
  bool negative;
  if (kNegative == argumentNegative || absK == 0) {
    magnitude = add(kLn2, series);
    negative = absK == 0 ? argumentNegative : kNegative;
  } else if (less(kLn2, series)) {
    magnitude = sub(series, kLn2);
    negative = argumentNegative;
  } else {
    magnitude = sub(kLn2, series);
    negative = kNegative;
  }
  // Each term is below its exact value by less than 3 units, 2 ulps more each for the
  // doubling and the ratio; ln 2 the same, times |k|.
  const std::uint64_t bound = 6 * (static_cast<std::uint64_t>(terms) + 1) +
                              6 * (static_cast<std::uint64_t>(ln2Terms) + 1) * (absK + 1);
  if (magnitude.isZero()) return false;
  const int top = magnitude.topBit();
  if (top < 64 + 64) return false;  // too few bits below the result's last one
  // Split at the result's last bit: the 64 significand bits, then what lies below.
  std::uint64_t sig = magnitude.bitsFrom(top - 63);
  Fixed<N> rest = magnitude;
  for (int b = top - 63; b < 64 * N; ++b) rest.limb[b / 64] &= ~(std::uint64_t{1} << (b % 64));
  Fixed<N> half;
  half.limb[(top - 64) / 64] = std::uint64_t{1} << ((top - 64) % 64);
  const bool above = less(half, rest);
  const Fixed<N> distance = above ? sub(rest, half) : sub(half, rest);
  Fixed<N> boundFixed;
  boundFixed.limb[0] = bound;
  if (!less(boundFixed, distance)) return false;
  int field = top - Fixed<N>::FractionBits + Bias;
  if (above && ++sig == 0) {
    sig = IntegerBit;
    ++field;
  }
  out = pack(negative, field, sig);
  return true;
}

Float80Bits slowPath(Operand x) {
  Float80Bits r{};
  if (lnAtPrecision<4>(x, r) || lnAtPrecision<8>(x, r) || lnAtPrecision<16>(x, r)) return r;
  // No Extended operand comes this close to a halfway point: 960 bits decide them all.
  assert(false && "ln: rounding undecided at 960 bits");
  return r;
}

}  // namespace

LnEstimate lnEstimate(Float80Bits x) {
  const Operand u = normalize(x);
  constexpr std::uint64_t NearOne = std::uint64_t{1} << 55;   // 2^-8 of the significand
  if (u.exp == Bias && u.significand < IntegerBit + NearOne)  // (1, 1 + 2^-8)
    return lnNearOne(false, u.significand - IntegerBit, 63);
  if (u.exp == Bias - 1 && u.significand > 0 - (NearOne << 1))  // (1 − 2^-8, 1)
    return lnNearOne(true, 0 - u.significand, 64);
  return lnFarFromOne(u.exp, u.significand);
}

Float80Bits lnCorrectlyRounded(Float80Bits x) {
  const Operand u = normalize(x);
  if (u.exp == Bias && u.significand == IntegerBit) return pack(false, 0, 0);  // ln 1 = +0
  const LnEstimate e = lnEstimate(x);
  // Round to 64 bits, unless the exact value may lie on the other side of the halfway
  // point than the estimate.
  const std::uint64_t low = lo64(e.sig);
  const std::uint64_t distance = low >= IntegerBit ? low - IntegerBit : IntegerBit - low;
  if (distance <= e.errorBound) return slowPath(u);
  std::uint64_t sig = hi64(e.sig);
  int field = e.exp;
  if (low > IntegerBit && ++sig == 0) {
    sig = IntegerBit;
    ++field;
  }
  return pack(e.negative, field, sig);
}

Float80Bits lnBySlowPath(Float80Bits x) {
  const Operand u = normalize(x);
  if (u.exp == Bias && u.significand == IntegerBit) return pack(false, 0, 0);
  return slowPath(u);
}

}  // namespace samples
