#include "chisquare/chi_square_law.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lib/exponential.h"
#include "lib/extended.h"
#include "tests/support/exact_bounds.h"

namespace samples {
namespace {

using samples_test::BigUint;
using samples_test::Bounds;
using samples_test::ceilDiv;
using samples_test::ceilSqrt;
using samples_test::floorDiv;
using samples_test::floorSqrt;
using samples_test::one;
using samples_test::Ratio32;
using samples_test::scaled;
using samples_test::seriesBounds;
using samples_test::times;

// The reference: Q(17/2, y) = 1 - P(17/2, y) with
//   P = e^-y y^(17/2) sum over n >= 0 of y^n / Gamma(19/2 + n)
//     = e^-y sqrt(y) / sqrt(pi) x R,  R = sum over n >= 0 of 2^(9+n) y^(8+n) / (17+2n)!!,
// none of it shared with the code under test, in the bounds of exact_bounds.h.

// Q(17/2, y) x 2^W for y = a / b.
Bounds referenceUpperTail(std::uint32_t a, std::uint32_t b) {
  const Bounds e = samples_test::exponentialBounds(a, b);
  const Bounds sqrtPi = samples_test::sqrtPiBounds();
  // sqrt(y)
  const Bounds sqrtY = {floorSqrt(floorDiv(times(BigUint(a), times(one(), one())), BigUint(b))),
                        ceilSqrt(ceilDiv(times(BigUint(a), times(one(), one())), BigUint(b)))};
  // R: first term 2^9 y^8 / 17!!, then the ratio 2y / (19 + 2n).
  BigUint first = one().shiftLeft(9), firstDen(34459425);  // 17!!
  for (int i = 0; i < 8; ++i) {
    first.multiply(a);
    firstDen.multiply(b);
  }
  const Bounds r = seriesBounds({floorDiv(first, firstDen), ceilDiv(first, firstDen)},
                                [&](std::uint32_t n) {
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

// lo (1 - 2^-Tolerance) <= v <= hi (1 + 2^-Tolerance): a few units in the last place of
// the 64-bit significand.
constexpr int Tolerance = 56;
bool withinRelative(const BigUint& v, const Bounds& q) {
  return samples_test::withinRelative(v, q, Tolerance);
}

// The printed p as the integer M of its four significant digits and the power of ten
// of the last one: "0.09928" is 9928 x 10^-5, "1.981E-0033" is 1981 x 10^-36.
struct Printed {
  std::uint32_t digits = 0;
  int lastPower = 0;
};
Printed readPrinted(const std::string& text) {
  Printed p;
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  for (char c : mantissa)
    if (c != '.') p.digits = p.digits * 10 + static_cast<std::uint32_t>(c - '0');
  p.lastPower = -static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string::npos) p.lastPower += std::stoi(text.substr(e + 1));
  return p;
}

// (M - 1) 10^k <= Q <= (M + 1) 10^k: one unit in the last printed digit.
bool withinOneUnit(const Printed& p, const Bounds& q) {
  const BigUint ten = BigUint::powerOfTen(-p.lastPower);
  BigUint below = one(), above = one();
  below.multiply(p.digits - 1);
  above.multiply(p.digits + 1);
  return compare(below, times(q.hi, ten)) <= 0 && compare(times(q.lo, ten), above) <= 0;
}

TEST(ChiSquareLaw, UpperTailAgainstTheExactReferenceOverZeroTo200) {
  // HiQuard = tenths / 10, y = tenths / 20: both sides of the switch between erfc's
  // series and its continued fraction (HiQuard 32), the critical values, the far end.
  const std::uint32_t tenths[] = {0,   1,   5,   10,  20,  50,  80,  100,  135,  160,
                                  200, 248, 276, 319, 320, 321, 334, 400,  456,  500,
                                  640, 800, 1000, 1200, 1500, 1750, 1999, 2000};
  for (std::uint32_t m : tenths) {
    SCOPED_TRACE("HiQuard = " + std::to_string(m) + " / 10");
    const Extended p = chiSquareUpperTail17(Extended::ratio(m, 10));
    const Bounds q = referenceUpperTail(m, 20);
    EXPECT_TRUE(withinRelative(scaled(p), q));
    const std::string text = pValueText(p);
    SCOPED_TRACE("printed " + text);
    EXPECT_TRUE(withinOneUnit(readPrinted(text), q));
  }
}

TEST(ChiSquareLaw, PrintsTheIssuesExamples) {
  EXPECT_EQ(pValueText(chiSquareUpperTail17(Extended(0))), "1.000");
  EXPECT_EQ(pValueText(chiSquareUpperTail17(Extended::ratio(248, 10))), "0.09928");
  EXPECT_EQ(pValueText(chiSquareUpperTail17(Extended::ratio(456, 10))), "0.0001981");
}

TEST(ChiSquareLaw, PValueTextKeepsFourSignificantDigitsAcrossTheDecades) {
  const struct {
    std::int64_t num, den;
    const char* text;
  } cases[] = {
      {1, 1, "1.000"},           {9996, 10000, "0.9996"},
      {99996, 1000000, "0.1000"}, {1, 10, "0.1000"},
      {12345, 1000000, "0.01235"}, {1, 10000, "0.0001000"},
      {99994, 1000000000, "9.999E-0005"}, {12344, 1000000000, "1.234E-0005"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pValueText(Extended::ratio(c.num, c.den)), c.text) << c.num << "/" << c.den;
}

TEST(ChiSquareLaw, CriticalValuesAgreeWithTheUpperTailWithinAThousandth) {
  for (const CriticalValue& c : ChiSquareCriticalValues17) {
    SCOPED_TRACE(c.valueText);
    const Extended level = Extended::ratio(c.levelHundredths, 100);
    EXPECT_GT(chiSquareUpperTail17(Extended::ratio(c.valueThousandths - 1, 1000)), level);
    EXPECT_LT(chiSquareUpperTail17(Extended::ratio(c.valueThousandths + 1, 1000)), level);
    EXPECT_EQ(std::to_string(c.valueThousandths / 1000) + "." +
                  std::to_string(c.valueThousandths % 1000),
              c.valueText);
  }
}

// Up to the largest HiQuard a report can reach (3800: all 200 values in one interval),
// no stop and a tail that never rises, in particular where erfc changes method.
TEST(ChiSquareLaw, UpperTailFallsSteadilyOverTheWholeRange) {
  Extended previous(1);
  for (std::int32_t m = 0; m <= 38000; m += (m < 400 ? 1 : 37)) {
    const Extended p = chiSquareUpperTail17(Extended::ratio(m, 10));
    ASSERT_FALSE(previous < p) << "HiQuard " << m << " / 10";
    ASSERT_FALSE(p.isZero()) << m;
    previous = p;
  }
}

// The same bits from the processor's Extended and the software one, on every machine:
// these were recorded on x86-64 with the processor's arithmetic.
TEST(ChiSquareLaw, SameBitsOnEveryBackend) {
  const struct {
    std::int32_t tenths;
    std::uint16_t signExp;
    std::uint64_t significand;
  } cases[] = {
      {0, 0x3FFF, 0x8000000000000000},
      {1, 0x3FFE, 0xFFFFFFFFFFFFFAF5},
      {100, 0x3FFE, 0xE75300F7CA78B0E9},
      {248, 0x3FFB, 0xCB5187015A380A88},
      {319, 0x3FF8, 0xFDB188D7ED7117EC},
      {320, 0x3FF8, 0xF68BC09C6E3FF20E},
      {456, 0x3FF2, 0xCFC06760B51AC380},
      {1000, 0x3FD3, 0xC85613532F9FE52E},
      {2000, 0x3F92, 0xEDDC760766A935D1},
      {38000, 0x358D, 0xDE5EE3E2921AAE1D},
  };
  for (const auto& c : cases) {
    const Extended p = chiSquareUpperTail17(Extended::ratio(c.tenths, 10));
    EXPECT_EQ(p.signExp(), c.signExp) << c.tenths;
    EXPECT_EQ(p.significand(), c.significand) << c.tenths;
  }
}

TEST(ChiSquareLaw, ExponentialAgainstTheExactSeries) {
  EXPECT_EQ(exponential(Extended()), Extended(1));
  const struct {
    std::uint32_t a, b;
  } cases[] = {{1, 1}, {1, 3}, {21, 2}, {100, 1}, {300, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    const Bounds e = seriesBounds({one(), one()}, [&](std::uint32_t n) {
      return Ratio32{c.a, c.b * (n + 1)};
    });
    const Extended y = Extended::ratio(c.a, c.b);
    EXPECT_TRUE(withinRelative(scaled(exponential(y)), e));
    const BigUint oneSquared = times(one(), one());
    EXPECT_TRUE(withinRelative(scaled(exponential(-y)),
                               {floorDiv(oneSquared, e.hi), ceilDiv(oneSquared, e.lo)}));
  }
}

}  // namespace
}  // namespace samples
