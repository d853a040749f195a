#include "lib/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "lib/wide_int.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

TEST(ExtendedToReal6, KnownPatterns) {
  struct Case {
    Extended value;
    Real6 expected;
  };
  const Extended one(1);
  const Case cases[] = {
      {one, {{0x81, 0, 0, 0, 0, 0x00}}},
      {Extended(-1), {{0x81, 0, 0, 0, 0, 0x80}}},
      {Extended::ratio(1, 2), {{0x80, 0, 0, 0, 0, 0x00}}},
      {Extended(9999), {{0x8E, 0, 0, 0, 0x3C, 0x1C}}},
      {Extended(-9999), {{0x8E, 0, 0, 0, 0x3C, 0x9C}}},
      {Extended::ratio(1, 10), {{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}}},
      {Extended::ratio(-99999, 10), {{0x8E, 0x9A, 0x99, 0x99, 0x3F, 0x9C}}},
      // halfway between neighbours: away from zero
      {Extended::fromBits(0x3FFF, 0x8000000000800000), {{0x81, 0x01, 0, 0, 0, 0x00}}},
      {Extended::fromBits(0xBFFF, 0x8000000000800000), {{0x81, 0x01, 0, 0, 0, 0x80}}},
      // just below halfway: bits 22..0 are not looked at, bit 23 clear rounds down
      {Extended::fromBits(0x3FFF, 0x80000000007FFFFF), {{0x81, 0, 0, 0, 0, 0x00}}},
      {Extended::fromBits(0x8000, 0), {{0, 0, 0, 0, 0, 0}}},                // -0
      {Extended::fromBits(16383 - 129, 1ull << 63), {{0, 0, 0, 0, 0, 0}}},  // 2^-129
      {Extended::fromBits(16383 - 128, 1ull << 63), {{1, 0, 0, 0, 0, 0}}},  // 2^-128
      {Extended::fromBits(0, 1), {{0, 0, 0, 0, 0, 0}}},                     // denormal
      // (2 - 2^-39) x 2^126, the largest
      {Extended::fromBits(16383 + 126, 0xFFFFFFFFFF000000), {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
      // carry into the exponent: 2 - 2^-40 rounds to 2
      {Extended::fromBits(0x3FFF, 0xFFFFFFFFFF800000), {{0x82, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, extendedToReal6(c.value))
        << std::hex << c.value.signExp() << " " << c.value.significand();
}

TEST(ExtendedToReal6, TooLargeStopsWith205) {
  // (2 - 2^-40) x 2^126 rounds up to 2^127
  EXPECT_EXIT(extendedToReal6(Extended::fromBits(16383 + 126, 0xFFFFFFFFFF800000)),
              testing::ExitedWithCode(205), "");
  EXPECT_EXIT(extendedToReal6(Extended::fromBits(16383 + 127, 1ull << 63)),
              testing::ExitedWithCode(205), "");
  EXPECT_EXIT(extendedToReal6(Extended::fromBits(0xFFFF, 1ull << 63)),  // -infinity
              testing::ExitedWithCode(205), "");
}

TEST(Real6ToExtended, ZeroExponentIsZeroWhateverTheOtherBytes) {
  const Real6 odd{{0, 0x12, 0x34, 0x56, 0x78, 0x9A}};
  EXPECT_TRUE(real6ToExtended(odd).isZero());
  EXPECT_FALSE(real6ToExtended(odd).signBit());
  EXPECT_EQ(Real6{}, extendedToReal6(real6ToExtended(odd)));
}

TEST(Real6ToExtended, ExactBits) {
  const Real6 r{{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC}};  // -0.1 as stored
  EXPECT_EQ(0xBFFB, real6ToExtended(r).signExp());
  EXPECT_EQ(0xCCCCCCCCCD000000ull, real6ToExtended(r).significand());
}

// And through a double (the study's chart) both ways.
TEST(Real6RoundTrip, EveryExponentByteWithStructuredFractions) {
  const std::uint64_t fractions[] = {
      0, 1, 0x2AAAAAAAAA, 0x5555555555 & ((1ull << 39) - 1), (1ull << 39) - 1, 1ull << 38};
  for (int e = 1; e <= 255; ++e)
    for (std::uint64_t f : fractions)
      for (int sign = 0; sign < 2; ++sign) {
        Real6 r;
        r.bytes[0] = static_cast<std::uint8_t>(e);
        for (int i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(f >> (8 * (i - 1)));
        if (sign) r.bytes[5] |= 0x80;
        ASSERT_EQ(r, extendedToReal6(real6ToExtended(r)));
        // Through a double, which holds the 40 significant bits exactly: the value
        // 2^(e - 129) (1 + f / 2^39), the sign applied.
        const double v = std::ldexp(1 + std::ldexp(static_cast<double>(f), -39), e - 129);
        ASSERT_EQ(sign ? -v : v, real6ToDouble(r)) << e << " " << f;
        ASSERT_EQ(r, doubleToReal6(real6ToDouble(r)));
      }
}

// A double between two Real6 values rounds as extendedToReal6 rounds: halfway away from
// zero; zero is six zero bytes.
TEST(DoubleToReal6, RoundsAsAStoredResultDoes) {
  EXPECT_EQ(Real6{}, doubleToReal6(0.0));
  EXPECT_EQ(0.0, real6ToDouble(Real6{{0, 1, 2, 3, 4, 5}}));  // exponent byte 0: zero
  EXPECT_EQ((Real6{{0x81, 1, 0, 0, 0, 0}}), doubleToReal6(1 + std::ldexp(1.0, -40)));
  EXPECT_EQ((Real6{{0x81, 1, 0, 0, 0, 0x80}}), doubleToReal6(-1 - std::ldexp(1.0, -40)));
  EXPECT_EQ((Real6{{0x81, 0, 0, 0, 0, 0}}), doubleToReal6(1 + std::ldexp(1.0, -41)));
  EXPECT_EQ(extendedToReal6(Extended::ratio(-1, 10)), doubleToReal6(-0.1));
}

// The conversions over the whole exponent range, judged by exact integer arithmetic on
// the values the bits stand for, not by re-deriving the bits the way real6.cc does.
namespace exhaustive {

using u128 = wide::U128;

constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 39) - 1;
constexpr int ExtendedBias = 16383;

using samples_test::makeReal6;

std::uint64_t fractionOf(const Real6& r) {
  std::uint64_t f = 0;
  for (int i = 5; i >= 1; --i) f = f * 256 + r.bytes[i];
  return f & FractionMask;
}

// A non-zero value as odd * 2^exponent, so that two encodings compare exactly.
struct OddForm {
  std::uint64_t odd;
  int exponent;
  bool operator==(const OddForm&) const = default;
};
OddForm oddForm(std::uint64_t m, int exponent) {
  while (m % 2 == 0) {
    m /= 2;
    ++exponent;
  }
  return {m, exponent};
}

// Fractions that catch carries and lost bits: none, the lowest and highest, all ones,
// each single bit, alternating patterns.
std::vector<std::uint64_t> structuredFractions() {
  std::vector<std::uint64_t> f = {
      0, 1, FractionMask, FractionMask - 1, 0x2AAAAAAAAA, 0x5555555555 & FractionMask};
  for (int b = 0; b < 39; ++b) f.push_back(std::uint64_t{1} << b);
  return f;
}

std::vector<std::uint64_t> fractionsToTry(std::mt19937_64& random, int randomCount) {
  std::vector<std::uint64_t> f = structuredFractions();
  for (int k = 0; k < randomCount; ++k) f.push_back(random() & FractionMask);
  return f;
}

TEST(Real6Exhaustive, WideningIsExactForEveryExponentByte) {
  std::mt19937_64 random(20240601);
  for (int e = 0; e <= 255; ++e) {
    for (std::uint64_t f : fractionsToTry(random, 200)) {
      for (bool negative : {false, true}) {
        const Real6 r = makeReal6(e, f, negative);
        const Extended x = real6ToExtended(r);
        if (e == 0) {  // zero whatever the other bytes, and never -0
          ASSERT_EQ(0, x.signExp()) << f;
          ASSERT_EQ(0u, x.significand()) << f;
          ASSERT_EQ(Real6{}, extendedToReal6(x));
          continue;
        }
        // (2^39 + f) x 2^(e - 129 - 39) against significand x 2^(exponent - 16383 - 63).
        ASSERT_NE(0u, x.significand() >> 63) << "not normalised, e=" << e;
        ASSERT_EQ(negative, x.signBit()) << e;
        ASSERT_EQ(oddForm((std::uint64_t{1} << 39) + f, e - 129 - 39),
                  oddForm(x.significand(), x.exponentField() - ExtendedBias - 63))
            << "e=" << e << " f=" << f;
        ASSERT_EQ(r, extendedToReal6(x)) << "e=" << e << " f=" << f;
      }
    }
  }
}

// |value| of a Real6 in units of 2^t. REQUIRES: e != 0 and e - 168 >= t.
u128 magnitudeInUnits(const Real6& r, int t) {
  const int shift = r.bytes[0] - 168 - t;
  return static_cast<u128>((std::uint64_t{1} << 39) + fractionOf(r)) << shift;
}

u128 distance(u128 a, u128 b) { return a > b ? a - b : b - a; }

// Checks that r is what extendedToReal6 must give for the Extended (signExp, m): zero
// below 2^-128, else the Real6 nearest to the exact value with ties away from zero, the
// neighbours taken by value (the one below a power of two is half as far).
void expectNearest(std::uint16_t signExp, std::uint64_t m, const Real6& r) {
  const int exponentField = signExp & 0x7FFF;
  const bool negative = (signExp & 0x8000) != 0;
  const int unbiased = exponentField - ExtendedBias;  // |v| in [2^unbiased, 2^(unbiased+1))
  if (exponentField == 0 || unbiased < -128) {
    ASSERT_EQ(Real6{}, r) << std::hex << signExp << " " << m;
    return;
  }
  const int t = unbiased - 63;  // v = m x 2^t
  ASSERT_TRUE(r.bytes[0] - 168 >= t - 1) << "result far below the value " << std::hex << signExp;
  // One unit of 2^(t-1) is fine enough for v and for the neighbours of any nearby Real6.
  const int unit = t - 1;
  const u128 v = static_cast<u128>(m) << 1;
  ASSERT_EQ(negative, (r.bytes[5] & 0x80) != 0) << std::hex << signExp << " " << m;
  ASSERT_NE(0, r.bytes[0]) << std::hex << signExp << " " << m;
  const u128 value = magnitudeInUnits(r, unit);
  const u128 ulp = u128{1} << (r.bytes[0] - 168 - unit);
  const u128 ulpBelow = fractionOf(r) == 0 ? ulp / 2 : ulp;
  const u128 d = distance(value, v);
  ASSERT_TRUE(d < distance(value + ulp, v))
      << "a larger Real6 is nearer, or as near: " << std::hex << signExp << " " << m;
  ASSERT_TRUE(d <= distance(value - ulpBelow, v))
      << "a smaller Real6 is nearer: " << std::hex << signExp << " " << m;
}

// The Real6 range ends where the magnitude rounds to 2^127: (2 - 2^-40) x 2^126 and up.
bool tooLargeForReal6(std::uint16_t signExp, std::uint64_t m) {
  const int unbiased = (signExp & 0x7FFF) - ExtendedBias;
  return unbiased > 126 || (unbiased == 126 && m >= (((std::uint64_t{1} << 41) - 1) << 23));
}

TEST(Real6Exhaustive, StoringRoundsToNearestTiesAwayFromZero) {
  std::mt19937_64 random(1991);
  // Below the bits that survive: exact (0), just below, at and just above halfway, the
  // largest, and random ones.
  std::vector<std::uint64_t> lows = {
      0, 1, (1u << 23) - 1, 1u << 23, (1u << 23) + 1, (1u << 24) - 1};
  for (int k = 0; k < 4; ++k) lows.push_back(random() & ((1u << 24) - 1));
  // 2^-140 .. 2^127: every exponent byte, the range below 2^-128 and the top.
  for (int unbiased = -140; unbiased <= 127; ++unbiased) {
    for (std::uint64_t f : fractionsToTry(random, 150)) {
      for (std::uint64_t low : lows) {
        const std::uint64_t m = (std::uint64_t{1} << 63) | (f << 24) | low;
        for (std::uint16_t sign : {0, 0x8000}) {
          const auto signExp = static_cast<std::uint16_t>(sign | (unbiased + ExtendedBias));
          if (tooLargeForReal6(signExp, m)) continue;  // the stops: TooLargeStopsWith205
          expectNearest(signExp, m, extendedToReal6(Extended::fromBits(signExp, m)));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
  // Denormals and -0: zero.
  for (std::uint64_t m : {std::uint64_t{0}, std::uint64_t{1}, (std::uint64_t{1} << 63) - 1})
    for (std::uint16_t sign : {0, 0x8000})
      expectNearest(sign, m, extendedToReal6(Extended::fromBits(sign, m)));
}

TEST(Real6Exhaustive, BoundariesOfTheRange) {
  struct Case {
    std::uint16_t signExp;
    std::uint64_t significand;
    Real6 expected;
  };
  const Case cases[] = {
      // just below 2^-128, however close: zero, not rounded up to the smallest Real6
      {16383 - 129, ~std::uint64_t{0}, {{0, 0, 0, 0, 0, 0}}},
      {0x8000 | (16383 - 129), ~std::uint64_t{0}, {{0, 0, 0, 0, 0, 0}}},
      // 2^-128 and just above it: the smallest Real6; halfway above it rounds up
      {16383 - 128, std::uint64_t{1} << 63, {{1, 0, 0, 0, 0, 0}}},
      {16383 - 128, (std::uint64_t{1} << 63) | 0x7FFFFF, {{1, 0, 0, 0, 0, 0}}},
      {16383 - 128, (std::uint64_t{1} << 63) | 0x800000, {{1, 1, 0, 0, 0, 0}}},
      // the largest magnitude that still converts, both signs
      {16383 + 126, 0xFFFFFFFFFF7FFFFF, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
      {0x8000 | (16383 + 126), 0xFFFFFFFFFF7FFFFF, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
      // a halfway carry that crosses into the next exponent byte
      {16383 + 125, 0xFFFFFFFFFF800000, {{0xFF, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, extendedToReal6(Extended::fromBits(c.signExp, c.significand)))
        << std::hex << c.signExp << " " << c.significand;
}

TEST(Real6Exhaustive, NegativeJustAboveTheLargestStopsToo) {
  EXPECT_EXIT(extendedToReal6(Extended::fromBits(0x8000 | (16383 + 126), 0xFFFFFFFFFF800000)),
              testing::ExitedWithCode(205), "");
}

}  // namespace exhaustive

}  // namespace
}  // namespace samples
