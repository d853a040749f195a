// The exact reference for the chi-square law's upper tail with 17 degrees of freedom, in
// the integer bounds of exact_bounds.h, none of it shared with the code under test:
//   Q(17/2, y) = 1 - P(17/2, y),
//   P = e^-y y^(17/2) sum over n >= 0 of y^n / Gamma(19/2 + n)
//     = e^-y sqrt(y) / sqrt(pi) x R,  R = sum over n >= 0 of 2^(9+n) y^(8+n) / (17+2n)!!.
// Header-only.
#ifndef TESTS_SUPPORT_CHI_SQUARE_REFERENCE_H_
#define TESTS_SUPPORT_CHI_SQUARE_REFERENCE_H_

#include <cstdint>

#include "tests/support/exact_bounds.h"

namespace samples_test {

// Q(17/2, y) x 2^W for y = a / b: the upper tail at 2y.
inline Bounds referenceUpperTail(std::uint32_t a, std::uint32_t b) {
  const Bounds e = exponentialBounds(a, b);
  const Bounds sqrtPi = sqrtPiBounds();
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

// Where the tail is judged, as x = tenths / 10 (y = tenths / 20): both sides of the switch
// between erfc's series and its continued fraction (x = 32), the critical values, the far
// end.
inline constexpr std::uint32_t ReferenceTenths[] = {
    0,   1,   5,   10,  20,  50,  80,  100, 135,  160,  200,  248,  276,  319,
    320, 321, 334, 400, 456, 500, 640, 800, 1000, 1200, 1500, 1750, 1999, 2000};

// A few units in the last place of the 64-bit significand (withinRelative).
constexpr int TailTolerance = 56;

}  // namespace samples_test

#endif  // TESTS_SUPPORT_CHI_SQUARE_REFERENCE_H_
