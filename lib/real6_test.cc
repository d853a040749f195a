#include "lib/real6.h"

#include <gtest/gtest.h>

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
      {Extended::fromBits(0x8000, 0), {{0, 0, 0, 0, 0, 0}}},              // -0
      {Extended::fromBits(16383 - 129, 1ull << 63), {{0, 0, 0, 0, 0, 0}}},  // 2^-129
      {Extended::fromBits(16383 - 128, 1ull << 63), {{1, 0, 0, 0, 0, 0}}},  // 2^-128
      {Extended::fromBits(0, 1), {{0, 0, 0, 0, 0, 0}}},                   // denormal
      // (2 - 2^-39) x 2^126, the largest
      {Extended::fromBits(16383 + 126, 0xFFFFFFFFFF000000), {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}},
      // carry into the exponent: 2 - 2^-40 rounds to 2
      {Extended::fromBits(0x3FFF, 0xFFFFFFFFFF800000), {{0x82, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, extendedToReal6(c.value)) << std::hex << c.value.signExp() << " "
                                                    << c.value.significand();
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

TEST(Real6RoundTrip, EveryExponentByteWithStructuredFractions) {
  const std::uint64_t fractions[] = {0, 1, 0x2AAAAAAAAA, 0x5555555555 & ((1ull << 39) - 1),
                                     (1ull << 39) - 1, 1ull << 38};
  for (int e = 1; e <= 255; ++e)
    for (std::uint64_t f : fractions)
      for (int sign = 0; sign < 2; ++sign) {
        Real6 r;
        r.bytes[0] = static_cast<std::uint8_t>(e);
        for (int i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(f >> (8 * (i - 1)));
        if (sign) r.bytes[5] |= 0x80;
        ASSERT_EQ(r, extendedToReal6(real6ToExtended(r)));
      }
}

}  // namespace
}  // namespace samples
