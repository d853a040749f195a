// The facts --explain adds to the verdict: the expected counts of the table's intervals
// against an exact reference, and the warning on repeated values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chisquare/chi_square_report.h"
#include "chisquare/chi_square_texts.h"
#include "chisquare/normal_intervals.h"
#include "lib/extended.h"
#include "lib/language.h"
#include "lib/number_text.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/exact_bounds.h"

namespace samples {
namespace {

using samples_test::BigUint;
using samples_test::Bounds;
using samples_test::one;
using samples_test::times;

// X[j] = value(j) for j = 1..200, each an exact integer.
template <typename Value>
ChiSquareSample sampleOf(Value value) {
  ChiSquareSample X;
  for (std::int16_t j = 1; j <= ChiSquareSampleSize; ++j) X[j] = samples_test::r6(value(j));
  return X;
}

// Phi(k / 100) - 1/2 for k >= 0, as bounds: e^(-z^2/2) / sqrt(2 pi) x S(z) with
// S(z) = sum over n >= 0 of z^(2n+1) / (2n+1)!!, a series of positive terms.
Bounds halfCentralMass(std::uint32_t k) {
  const Bounds e = samples_test::exponentialBounds(k * k, 20000);  // e^(z^2/2)
  const Bounds sqrtPi = samples_test::sqrtPiBounds();
  const BigUint two = BigUint(2).shiftLeft(samples_test::W);
  const Bounds sqrtTwo = {samples_test::floorSqrt(times(two, one())),
                          samples_test::ceilSqrt(times(two, one()))};
  const Bounds z = {samples_test::floorDiv(times(one(), BigUint(k)), BigUint(100)),
                    samples_test::ceilDiv(times(one(), BigUint(k)), BigUint(100))};
  const Bounds s = samples_test::seriesBounds(z, [&](std::uint32_t n) {
    return samples_test::Ratio32{k * k, 10000 * (2 * n + 3)};
  });
  const BigUint scale = times(one(), times(one(), one()));
  return {samples_test::floorDiv(times(s.lo, scale), times(times(e.hi, sqrtPi.hi), sqrtTwo.hi)),
          samples_test::ceilDiv(times(s.hi, scale), times(times(e.lo, sqrtPi.lo), sqrtTwo.lo))};
}

Bounds difference(const Bounds& a, const Bounds& b) {  // a - b, REQUIRES: b.hi <= a.lo
  Bounds d = {a.lo, a.hi};
  d.lo.subtract(b.hi);
  d.hi.subtract(b.lo);
  return d;
}

// P(Za[i-1] <= Z < Za[i]) for the table's two-decimal Za in hundredths. P(Z >= 99) is
// below e^-4900, far below 2^-W: one unit less covers it.
Bounds referenceProbability(std::int16_t i) {
  static constexpr std::int32_t Hundredths[IntervalCount + 1] = {
      0,  -165, -128, -104, -84, -67, -52, -39, -25, -13, 0,
      13, 25,   39,   52,   67,  84,  104, 128, 165, 9900};
  const Bounds half = {BigUint(1).shiftLeft(samples_test::W - 1),
                       BigUint(1).shiftLeft(samples_test::W - 1)};
  if (i == 1) return difference(half, halfCentralMass(165));
  if (i == IntervalCount) {
    Bounds p = difference(half, halfCentralMass(165));
    p.lo.subtract(BigUint(1));
    return p;
  }
  const std::int32_t a = Hundredths[i - 1], b = Hundredths[i];
  if (a >= 0)
    return difference(halfCentralMass(static_cast<std::uint32_t>(b)),
                      halfCentralMass(static_cast<std::uint32_t>(a)));
  return difference(halfCentralMass(static_cast<std::uint32_t>(-a)),
                    halfCentralMass(static_cast<std::uint32_t>(-b)));
}

// round(200 x 1000 x p) from the bounds, when both give the same.
std::uint64_t thousandthsOfCount(const BigUint& p) {
  BigUint twice = times(p, BigUint(2 * 200 * 1000));
  twice.add(one());
  return samples_test::floorDiv(twice, times(one(), BigUint(2))).low64();
}

TEST(ExpectedCounts, TheTablesTwoDecimalBoundsAgainstTheExactReference) {
  const NormalIntervals t = buildNormalIntervals(sampleOf([](int j) { return j; }));
  const std::array<Extended, IntervalCount + 1> count = expectedCountsAtTheTable(t);
  std::string printed;
  for (std::int16_t i = 1; i <= IntervalCount; ++i) {
    SCOPED_TRACE("interval " + std::to_string(i));
    const Bounds p = referenceProbability(i);
    const Bounds c = {times(p.lo, BigUint(200)), times(p.hi, BigUint(200))};
    // The stored Za lie within 2^-39 of their decimals: so, nearly, do the counts.
    EXPECT_TRUE(samples_test::withinRelative(samples_test::scaled(count[i]), c, 34));
    const std::uint64_t m = thousandthsOfCount(p.lo);
    ASSERT_EQ(m, thousandthsOfCount(p.hi)) << "the reference straddles a printed digit";
    std::string text = std::to_string(m / 1000) + "." + std::to_string(1000 + m % 1000).substr(1);
    text.insert(0, 7 - text.size(), ' ');
    EXPECT_EQ(text, formatFixed(count[i], 7, 3));
    printed += text;
    if (i % 10 == 0) printed += "\n";
  }
  // The lowest and highest of them, and the two lines of --explain.
  EXPECT_NE(std::string::npos, printed.find("  9.347"));
  EXPECT_NE(std::string::npos, printed.find(" 10.605"));
  const std::vector<std::string> lines =
      explanationLines(sampleOf([](int j) { return j; }), t, extendedToReal6(Extended(20)));
  ASSERT_EQ(11u, lines.size());
  EXPECT_EQ(printed, lines[7] + "\n" + lines[8] + "\n");
}

class ExplanationFacts : public testing::Test {
 protected:
  void TearDown() override { setLanguage(Language::Russian); }
};

// Warned only where values repeat on a step of at least a quarter of the narrowest
// interval (S x 0.12, from Za -0.25 to -0.13).
TEST_F(ExplanationFacts, WarnsOfRepeatedValuesOnACoarseStep) {
  const struct {
    const char* name;
    ChiSquareSample X;
    std::int16_t distinct;
    bool warn;
  } cases[] = {
      // 0..39 five times each: S = sqrt(26666.25 / 199) = 11.5759, narrowest 1.389.
      {"0..39 five times", sampleOf([](int j) { return j % 40; }), 40, true},
      {"1..200, all distinct", sampleOf([](int j) { return j; }), 200, false},
      // one value twice, but S = 57.7: the narrowest interval is about 6.9 wide.
      {"1..199 and 199", sampleOf([](int j) { return j < 200 ? j : 199; }), 199, false},
      {"all 7", sampleOf([](int) { return 7; }), 1, false},
  };
  setLanguage(Language::English);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NormalIntervals t = buildNormalIntervals(c.X);
    const RoundingCheck check = checkRounding(c.X, t);
    EXPECT_EQ(c.distinct, check.distinct);
    EXPECT_EQ(c.warn, check.warn);
    const std::vector<std::string> lines = explanationLines(c.X, t, t.F);
    ASSERT_EQ(c.warn ? 13u : 11u, lines.size());
    if (!c.warn) continue;
    EXPECT_EQ(
        " Warning: only 40 of the 200 values are distinct: the data look rounded to a step "
        "of 1.000.",
        lines[6]);
    EXPECT_EQ(
        " The narrowest intervals are 1.389 wide, so the counts depend on the rounding and "
        "the test rejects too often.",
        lines[7]);
  }
}

}  // namespace
}  // namespace samples
