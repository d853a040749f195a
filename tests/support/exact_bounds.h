// Real quantities held as integer bounds lo <= value x 2^W <= hi, for references that
// share nothing with the code under test: every rounding directed outward, every series
// of positive terms cut where the ratio of its terms has fallen to 1/2 or less for good,
// so that the rest is at most twice the first term left out. Header-only.
#ifndef TESTS_SUPPORT_EXACT_BOUNDS_H_
#define TESTS_SUPPORT_EXACT_BOUNDS_H_

#include <cstdint>

#include "lib/extended.h"
#include "tests/support/big_uint.h"

namespace samples_test {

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

struct Ratio32 {
  std::uint32_t num, den;
};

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

// e^(a/b) by its series.
inline Bounds exponentialBounds(std::uint32_t a, std::uint32_t b) {
  return seriesBounds({one(), one()}, [&](std::uint32_t n) { return Ratio32{a, b * (n + 1)}; });
}

// sqrt(pi), from pi / 2 = sum of n! / (2n + 1)!!.
inline Bounds sqrtPiBounds() {
  Bounds halfPi = seriesBounds({one(), one()}, [](std::uint32_t n) {
    return Ratio32{n + 1, 2 * n + 3};
  });
  return {floorSqrt(times(halfPi.lo.shiftLeft(1), one())),
          ceilSqrt(times(halfPi.hi.shiftLeft(1), one()))};
}

// x x 2^W, exact. REQUIRES: x > 0 and x >= 2^-W
inline BigUint scaled(samples::Extended x) {
  BigUint v(x.significand());
  const int shift = static_cast<int>(x.exponentField()) - 16383 - 63 + W;
  if (shift >= 0) return v.shiftLeft(shift);
  BigUint q, r;
  BigUint::divide(v, BigUint(1).shiftLeft(-shift), q, r);
  return q;
}

// lo (1 - 2^-tolerance) <= v <= hi (1 + 2^-tolerance).
inline bool withinRelative(const BigUint& v, const Bounds& q, int tolerance) {
  BigUint vv = v;
  vv.shiftLeft(tolerance);
  BigUint loLess = q.lo, hiMore = q.hi;
  loLess.shiftLeft(tolerance).subtract(q.lo);
  hiMore.shiftLeft(tolerance).add(q.hi);
  return compare(loLess, vv) <= 0 && compare(vv, hiMore) <= 0;
}

}  // namespace samples_test

#endif  // TESTS_SUPPORT_EXACT_BOUNDS_H_
