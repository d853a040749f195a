#include "lib/law_functions.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace samples {

namespace {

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
  const Extended ln2 = ln(Extended(2));
  const Extended hi = Extended::fromBits(ln2.signExp(), ln2.significand() & 0xFFFFFFFF00000000u);
  return {hi, ln2 - hi};
}

// The standard normal density.
Extended standardNormalDensity(Extended z) {
  return exponential(-(z * z / Extended(2))) / sqrt(Extended(2) * pi());
}

constexpr int ErfSeriesTerms = 120;        // the tail beyond is below 1e-25 of the sum for y < 16
constexpr int FractionDepth = 60;          // converged to the last bit from x = 4 on
constexpr std::int32_t SeriesBelowY = 16;  // x^2 below which erfc is 1 - erf

}  // namespace

Extended exponential(Extended x) {
  // k x hi is exact (k below 2^15, hi of 32 bits) and so is x - k x hi (both close).
  if (x < Extended(-11000)) return Extended();
  if (x > Extended(11000)) x = Extended(11000);
  const Ln2Parts ln2 = ln2Parts();
  const Extended k = (x / (ln2.hi + ln2.lo)).roundToIntegral();
  const Extended r = (x - k * ln2.hi) - k * ln2.lo;
  // The Taylor series to r^24 / 24!, below 2^-90 for |r| <= 0.35, by Horner's rule.
  Extended p(1);
  for (std::int32_t n = 24; n >= 1; --n) p = Extended(1) + p * r / Extended(n);
  return p * powerOfTwo(k.truncToInt32());
}

Extended pi() { return Extended::fromBits(0x4000, 0xC90FDAA22168C235u); }

Extended normalUpperTail(Extended z) {
  const Extended density = standardNormalDensity(z);
  if (z < Extended(2)) {
    // 1/2 - density x (z + z^3/3 + z^5/(3 x 5) + ...): positive terms, no cancellation
    // in the sum, which is taken until it stops changing. Below 2 the subtraction loses
    // at most 5 bits (Q(2) = 0.0228); above it the fraction below is exact.
    Extended term = z, sum = z;
    const Extended z2 = z * z;
    for (std::int32_t n = 1; n <= 200 && !term.isZero(); ++n) {
      term = term * z2 / Extended(2 * n + 1);
      const Extended next = sum + term;
      if (next == sum) break;
      sum = next;
    }
    return Extended::ratio(1, 2) - density * sum;
  }
  // The continued fraction density / (z + 1/(z + 2/(z + 3/(z + ...)))), from its 200th
  // level up: at z = 2 it has converged to the last bit from about the 160th.
  Extended t = z;
  for (std::int32_t k = 200; k >= 1; --k) t = z + Extended(k) / t;
  return density / t;
}

Extended complementaryErrorFunction(const Extended& x) {
  assert(!(x < Extended()));
  const Extended y = x * x;
  const Extended ey = exponential(-y);
  const Extended sqrtPi = sqrt(pi());
  if (y < Extended(SeriesBelowY)) {
    // erf x = e^-y (t1 + t2 + ...), t1 = 2x / sqrt(pi), t(k+1) = t(k) 2y / (2k + 1);
    // the terms are positive, summed from the first.
    Extended t = Extended(2) * x / sqrtPi;
    Extended sum = t;
    for (std::int32_t k = 1; k < ErfSeriesTerms; ++k) {
      t = t * (Extended(2) * y) / Extended(2 * k + 1);
      sum = sum + t;
    }
    return Extended(1) - ey * sum;
  }
  // erfc x = e^-y / sqrt(pi) / (x + (1/2) / (x + (2/2) / (x + (3/2) / (x + ...)))),
  // from the deepest level up.
  Extended f = x;
  for (std::int32_t n = FractionDepth; n >= 1; --n) f = x + Extended::ratio(n, 2) / f;
  return ey / (sqrtPi * f);
}

Extended chiSquareUpperTail(const Extended& x, int degrees) {
  assert(!(x < Extended()) && degrees > 0 && degrees % 2 == 1);
  const Extended y = x / Extended(2);
  const Extended root = sqrt(y);
  // y^(k - 1/2) / Gamma(k + 1/2) for k = 1..n: t1 = 2 sqrt(y) / sqrt(pi),
  // t(k+1) = t(k) y / (k + 1/2) = t(k) 2y / (2k + 1).
  Extended t = Extended(2) * root / sqrt(pi());
  Extended sum = t;
  for (std::int32_t k = 1; k < (degrees - 1) / 2; ++k) {
    t = t * (Extended(2) * y) / Extended(2 * k + 1);
    sum = sum + t;
  }
  // With one degree the sum is empty.
  return degrees == 1 ? complementaryErrorFunction(root)
                      : complementaryErrorFunction(root) + exponential(-y) * sum;
}

double normalDensity(double x, double mean, double sd) {
  const double z = (x - mean) / sd;
  return std::exp(-z * z / 2) / (sd * std::sqrt(2 * std::numbers::pi));
}

double gammaDensity(double x, double shape, double scale) {
  const double y = x / scale;
  if (y <= 0) return 0;
  return std::exp((shape - 1) * std::log(y) - y - std::lgamma(shape)) / std::fabs(scale);
}

double chiSquareDensity(double x, double degrees) {
  if (x <= 0) return 0;
  const double half = degrees / 2;
  return std::exp((half - 1) * std::log(x) - x / 2 - half * std::log(2.0) - std::lgamma(half));
}

double uniformMeanDensity(double x, int n, double low, double high) {
  // The sum s of n uniform values on (0, 1) has the density
  // sum over k <= s of (-1)^k C(n, k) (s - k)^(n-1) / (n-1)!, symmetric about n / 2:
  // taken on the lower half, where its terms are smallest.
  const double bottom = std::min(low, high), width = std::fabs(high - low);
  const double t = (x - bottom) / width;
  if (!(t >= 0 && t <= 1)) return 0;
  const double s = std::min(n * t, n - n * t);
  double coefficient = 1;  // C(n, k) / (n-1)!
  for (int k = 2; k < n; ++k) coefficient /= k;
  double sum = 0;
  for (int k = 0; k <= static_cast<int>(s); ++k) {
    sum += (k % 2 == 0 ? 1 : -1) * coefficient * std::pow(s - k, n - 1);
    coefficient = coefficient * (n - k) / (k + 1);
  }
  return n * sum / width;
}

}  // namespace samples
