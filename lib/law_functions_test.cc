#include "lib/law_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "lib/number_text.h"
#include "tests/support/chi_square_reference.h"

namespace samples {
namespace {

using samples_test::BigUint;
using samples_test::Bounds;
using samples_test::one;
using samples_test::referenceUpperTail;
using samples_test::scaled;
using samples_test::TailTolerance;

bool withinRelative(const BigUint& v, const Bounds& q) {
  return samples_test::withinRelative(v, q, TailTolerance);
}

Extended decimal(const char* text) { return *parseReal(text); }

// |got - exact| <= bound x |exact|.
void expectNear(const char* exact, Extended got, Extended bound, const char* what) {
  const Extended e = decimal(exact);
  EXPECT_LE(abs(got - e), bound * abs(e))
      << what << ": " << formatExponent(got, 26) << " against " << exact;
}

// e^y and e^-y against the series of e^y in big integers, and at the points of known
// decimal expansions; below -11000 nothing is left.
TEST(LawFunctions, ExponentialAgainstTheExactSeries) {
  EXPECT_EQ(exponential(Extended()), Extended(1));
  const struct {
    std::uint32_t a, b;
  } cases[] = {{1, 1}, {1, 3}, {1, 10}, {1, 2}, {2, 1}, {21, 2}, {100, 1}, {300, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    const Bounds e = samples_test::exponentialBounds(c.a, c.b);
    const Extended y = Extended::ratio(c.a, c.b);
    EXPECT_TRUE(withinRelative(scaled(exponential(y)), e));
    const BigUint oneSquared = samples_test::times(one(), one());
    EXPECT_TRUE(withinRelative(scaled(exponential(-y)), {samples_test::floorDiv(oneSquared, e.hi),
                                                         samples_test::ceilDiv(oneSquared, e.lo)}));
  }
  const Extended bound = Extended::ratio(1, 1000000000) / Extended(100000000);  // 1e-17
  expectNear("4.53999297624848515355915155e-5", exponential(Extended(-10)), bound, "e^-10");
  expectNear("3.72007597602083596295969580386e-44", exponential(Extended(-100)), bound, "e^-100");
  EXPECT_TRUE(exponential(Extended(-12000)).isZero());
}

// pi's 64 highest bits are C90FDAA2 2168C234, and the next C4 rounds them up.
TEST(LawFunctions, PiIsRoundedToNearest) {
  EXPECT_EQ(0x4000, pi().signExp());
  EXPECT_EQ(0xC90FDAA22168C235u, pi().significand());
}

// The normal tail at the known decimal expansions; erfc at z / sqrt 2 is twice it, on
// both sides of its switch at x = 4 (z = 5.66), the series losing bits as it nears it.
TEST(LawFunctions, NormalTailAndErfcAgainstKnownValues) {
  struct Case {
    std::int32_t z;     // hundredths
    const char* exact;  // Q(z)
    // erfc(z / sqrt 2) within 10^-19 times this, relative: as measured, rounded up to a
    // power of ten (z / sqrt 2 itself is within 2^-64 z^2 relative)
    std::int64_t erfcBound;
  };
  const Case Cases[] = {
      {0, "0.5", 10},
      {100, "0.158655253931457051414767454368", 10},
      {200, "0.0227501319481792072002826371667", 100},
      {300, "0.00134989803163009452665181476", 10000},
      {400, "3.16712418331199212532e-5", 1000000},
      {500, "2.86651571879193911673752333e-7", 10000000},
      {600, "9.86587645037698140211e-10", 100},
  };
  const Extended tenth19 = Extended::ratio(1, 1000000000) / Extended(1000000000) / Extended(10);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.z);
    const Extended z = Extended::ratio(c.z, 100);
    expectNear(c.exact, normalUpperTail(z), Extended(1000) * tenth19, "Q(z)");  // 1e-16
    const Extended got = complementaryErrorFunction(z / sqrt(Extended(2))) / Extended(2);
    expectNear(c.exact, got, Extended::fromInt64(c.erfcBound) * tenth19, "erfc(z / sqrt 2) / 2");
  }
}

// The chi-square law's upper tail with 17 degrees against the exact reference.
TEST(LawFunctions, ChiSquareUpperTailAgainstTheExactReference) {
  for (std::uint32_t m : samples_test::ReferenceTenths) {
    SCOPED_TRACE("x = " + std::to_string(m) + " / 10");
    EXPECT_TRUE(withinRelative(scaled(chiSquareUpperTail(Extended::ratio(m, 10), 17)),
                               referenceUpperTail(m, 20)));
  }
  // One degree: erfc(sqrt(x / 2)) = 2 Q(sqrt x); at x = 4, 2 Q(2).
  expectNear("0.0455002638963584144005652743334", chiSquareUpperTail(Extended(4), 1),
             Extended::ratio(1, 100000000) / Extended(1000000), "one degree");
}

// Up to the largest HiQuard a report can reach (3800: all 200 values in one interval),
// no stop and a tail that never rises, in particular where erfc changes method.
TEST(LawFunctions, ChiSquareUpperTailFallsSteadilyOverTheWholeRange) {
  Extended previous(1);
  for (std::int32_t m = 0; m <= 38000; m += (m < 400 ? 1 : 37)) {
    const Extended p = chiSquareUpperTail(Extended::ratio(m, 10), 17);
    ASSERT_FALSE(previous < p) << "x " << m << " / 10";
    ASSERT_FALSE(p.isZero()) << m;
    previous = p;
  }
}

// The same bits from the processor's Extended and the software one, on every machine:
// these were recorded on x86-64 with the processor's arithmetic.
TEST(LawFunctions, ChiSquareUpperTailHasTheSameBitsOnEveryBackend) {
  const struct {
    std::int32_t tenths;
    std::uint16_t signExp;
    std::uint64_t significand;
  } cases[] = {
      {0, 0x3FFF, 0x8000000000000000},    {1, 0x3FFE, 0xFFFFFFFFFFFFFAF5},
      {100, 0x3FFE, 0xE75300F7CA78B0E9},  {248, 0x3FFB, 0xCB5187015A380A88},
      {319, 0x3FF8, 0xFDB188D7ED7117EC},  {320, 0x3FF8, 0xF68BC09C6E3FF20E},
      {456, 0x3FF2, 0xCFC06760B51AC380},  {1000, 0x3FD3, 0xC85613532F9FE52E},
      {2000, 0x3F92, 0xEDDC760766A935D1}, {38000, 0x358D, 0xDE5EE3E2921AAE1D},
  };
  for (const auto& c : cases) {
    const Extended p = chiSquareUpperTail(Extended::ratio(c.tenths, 10), 17);
    EXPECT_EQ(p.signExp(), c.signExp) << c.tenths;
    EXPECT_EQ(p.significand(), c.significand) << c.tenths;
  }
}

// Each density at points where it is known in closed form.
TEST(LawFunctions, DensitiesAtKnownPoints) {
  const double pi = std::acos(-1.0);
  // Gamma(17/2) = 2027025 sqrt(pi) / 256, for chi-square with 17 degrees.
  const double gamma17 = 2027025 * std::sqrt(pi) / 256;
  struct Case {
    const char* what;
    double got, expected;
  };
  const Case Cases[] = {
      {"normal at its mean", normalDensity(10, 10, 0.5), 1 / (0.5 * std::sqrt(2 * pi))},
      {"normal one sd on", normalDensity(10.5, 10, 0.5),
       std::exp(-0.5) / (0.5 * std::sqrt(2 * pi))},
      // shape 2, scale 1/2: 4 x e^(-2x); a negative scale mirrors it.
      {"gamma", gammaDensity(1, 2, 0.5), 4 * std::exp(-2.0)},
      {"gamma mirrored", gammaDensity(-1, 2, -0.5), 4 * std::exp(-2.0)},
      {"gamma mirrored, other side", gammaDensity(1, 2, -0.5), 0},
      {"chi-square 17 at 17", chiSquareDensity(17, 17),
       std::pow(17.0, 7.5) * std::exp(-8.5) / (std::pow(2.0, 8.5) * gamma17)},
      {"chi-square 17 at 2", chiSquareDensity(2, 17),
       std::pow(2.0, 7.5) * std::exp(-1.0) / (std::pow(2.0, 8.5) * gamma17)},
      {"chi-square 2", chiSquareDensity(3, 2), std::exp(-1.5) / 2},
      {"chi-square below 0", chiSquareDensity(-1, 5), 0},
      // The mean of 2 uniform values on (0, 1) is triangular, 4x below 1/2; of 3 on
      // [1, 3] the sum of 3 on (0, 1) at 3/2 (density 3/4), scaled: 3 x 3/4 / 2.
      {"mean of 2 uniform", uniformMeanDensity(0.25, 2, 0, 1), 1},
      {"mean of 2 uniform, top", uniformMeanDensity(0.5, 2, 0, 1), 2},
      {"mean of 2 uniform, bounds reversed", uniformMeanDensity(0.75, 2, 1, 0), 1},
      {"mean of 3 uniform", uniformMeanDensity(2, 3, 1, 3), 1.125},
      {"one uniform", uniformMeanDensity(2.5, 1, 1, 3), 0.5},
      {"beyond the range", uniformMeanDensity(3.5, 3, 1, 3), 0},
  };
  for (const Case& c : Cases)
    EXPECT_NEAR(c.expected, c.got, 1e-14 * std::max(1.0, c.expected)) << c.what;
}

}  // namespace
}  // namespace samples
