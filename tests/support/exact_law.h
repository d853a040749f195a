// Exact references for the law functions, built from big integers alone: none of it
// shares code with lib/law_functions. Each quantity is held as integer bounds
// lo <= value x 2^W <= hi, every rounding directed outward, every series of positive
// terms cut where the ratio of its terms has fallen to 1/2 or less for good, so that the
// rest is at most twice the first term left out.
#ifndef TESTS_SUPPORT_EXACT_LAW_H_
#define TESTS_SUPPORT_EXACT_LAW_H_

#include <cstdint>

#include "lib/extended.h"
#include "tests/support/big_uint.h"

namespace samples_test {

using samples::Extended;

constexpr int W = 512;

struct Bounds {
  BigUint lo, hi;
};

inline BigUint one() { return BigUint(1).shiftLeft(W); }

inline BigUint times(BigUint a, const BigUint& b) { return a.multiply(b); }

inline BigUint floorDiv(const BigUint& a, const BigUint& b) {
  BigUint q, r;
  BigUint::divide(a, b, q, r);
  return q;
}
inline BigUint ceilDiv(const BigUint& a, const BigUint& b) {
  BigUint q, r;
  BigUint::divide(a, b, q, r);
  if (!r.isZero()) q.add(BigUint(1));
  return q;
}

// floor and ceiling of sqrt(n), digit by digit.
inline BigUint floorSqrt(const BigUint& n) {
  BigUint r;
  for (int bit = n.bitLength() / 2 + 1; bit >= 0; --bit) {
    BigUint c = r;
    c.add(BigUint(1).shiftLeft(bit));
    if (compare(times(c, c), n) <= 0) r = c;
  }
  return r;
}
inline BigUint ceilSqrt(const BigUint& n) {
  BigUint r = floorSqrt(n);
  if (compare(times(r, r), n) != 0) r.add(BigUint(1));
  return r;
}

// sum over n >= 0 of t(n), t(n+1) = t(n) x num(n) / den(n), with num(n) / den(n)
// non-increasing in n. Stops once the ratio is at most 1/2 and the next term is below
// 2^-300 of the sum; the upper bound takes twice that term for the rest.
template <typename Ratio>
Bounds seriesBounds(Bounds t, Ratio ratio) {
  Bounds sum;
  for (std::uint32_t n = 0;; ++n) {
    const auto [num, den] = ratio(n);
    const bool halving = std::uint64_t{num} * 2 <= std::uint64_t{den};
    if (halving && (t.hi.isZero() || t.hi.bitLength() + 300 < sum.lo.bitLength())) {
      sum.hi.add(t.hi).add(t.hi);
      return sum;
    }
    sum.lo.add(t.lo);
    sum.hi.add(t.hi);
    t.lo.multiply(num).divideSmall(den);
    if (t.hi.multiply(num).divideSmall(den) != 0) t.hi.add(BigUint(1));
  }
}

struct Ratio32 {
  std::uint32_t num, den;
};

// Q(17/2, y) x 2^W for y = a / b: the chi-square law's upper tail with 17 degrees at 2y,
//   Q = 1 - P(17/2, y), P = e^-y y^(17/2) sum over n >= 0 of y^n / Gamma(19/2 + n)
//     = e^-y sqrt(y) / sqrt(pi) x R,  R = sum over n >= 0 of 2^(9+n) y^(8+n) / (17+2n)!!.
inline Bounds referenceUpperTail(std::uint32_t a, std::uint32_t b) {
  // e^y = sum of y^n / n!
  const Bounds e = seriesBounds({one(), one()}, [&](std::uint32_t n) {
    return Ratio32{a, b * (n + 1)};
  });
  // pi / 2 = sum of n! / (2n + 1)!!
  Bounds halfPi = seriesBounds({one(), one()}, [](std::uint32_t n) {
    return Ratio32{n + 1, 2 * n + 3};
  });
  const Bounds sqrtPi = {floorSqrt(times(halfPi.lo.shiftLeft(1), one())),
                         ceilSqrt(times(halfPi.hi.shiftLeft(1), one()))};
  // sqrt(y)
  const Bounds sqrtY = {floorSqrt(floorDiv(times(BigUint(a), times(one(), one())), BigUint(b))),
                        ceilSqrt(ceilDiv(times(BigUint(a), times(one(), one())), BigUint(b)))};
  // R: first term 2^9 y^8 / 17!!, then the ratio 2y / (19 + 2n).
  BigUint first = one().shiftLeft(9), firstDen(34459425);  // 17!!
  for (int i = 0; i < 8; ++i) {
    first.multiply(a);
    firstDen.multiply(b);
  }
  const Bounds r =
      seriesBounds({floorDiv(first, firstDen), ceilDiv(first, firstDen)}, [&](std::uint32_t n) {
        return Ratio32{2 * a, b * (19 + 2 * n)};
      });
  const Bounds p = {floorDiv(times(times(r.lo, sqrtY.lo), one()), times(e.hi, sqrtPi.hi)),
                    ceilDiv(times(times(r.hi, sqrtY.hi), one()), times(e.lo, sqrtPi.lo))};
  Bounds q;
  q.hi = one();
  q.hi.subtract(p.lo);
  if (compare(p.hi, one()) < 0) {
    q.lo = one();
    q.lo.subtract(p.hi);
  }
  return q;
}

// Where the chi-square tail with 17 degrees is judged, as x = tenths / 10 (y = tenths / 20):
// both sides of the switch between erfc's series and its continued fraction (x = 32), the
// critical values, the far end.
inline constexpr std::uint32_t ReferenceTenths[] = {
    0,   1,   5,   10,  20,  50,  80,  100, 135,  160,  200,  248,  276,  319,
    320, 321, 334, 400, 456, 500, 640, 800, 1000, 1200, 1500, 1750, 1999, 2000};

// x x 2^W, exact. REQUIRES: x > 0 and x >= 2^-W
inline BigUint scaled(Extended x) {
  BigUint v(x.significand());
  const int shift = static_cast<int>(x.exponentField()) - 16383 - 63 + W;
  if (shift >= 0) return v.shiftLeft(shift);
  BigUint q, r;
  BigUint::divide(v, BigUint(1).shiftLeft(-shift), q, r);
  return q;
}

// lo (1 - 2^-Tolerance) <= v <= hi (1 + 2^-Tolerance): a few units in the last place of
// the 64-bit significand.
constexpr int Tolerance = 56;
inline bool withinRelative(const BigUint& v, const Bounds& q) {
  BigUint vv = v;
  vv.shiftLeft(Tolerance);
  BigUint lo = q.lo, hi = q.hi;
  BigUint loLess = lo, hiMore = hi;
  loLess.shiftLeft(Tolerance).subtract(lo);
  hiMore.shiftLeft(Tolerance).add(hi);
  return compare(loLess, vv) <= 0 && compare(vv, hiMore) <= 0;
}

}  // namespace samples_test

#endif  // TESTS_SUPPORT_EXACT_LAW_H_
