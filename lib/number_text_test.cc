#include "lib/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "lib/real6.h"
#include "tests/support/big_uint.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

// The nearest Real6 to num / den, widened: a value as a typed answer or a constant gives it.
Extended asReal6(std::int32_t num, std::int32_t den) {
  return real6ToExtended(real6Constant(num, den));
}

Extended powerOfTwo(int k) {
  return Extended::fromBits(static_cast<std::uint16_t>(16383 + k), std::uint64_t{1} << 63);
}

std::string bitsOf(Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X %016llX", x.signExp(),
                static_cast<unsigned long long>(x.significand()));
  return text;
}

// The nearest Extended to 10^n, in exact integers: the reference for the scaling
// constants, independent of any floating-point arithmetic.
Extended nearestPowerOfTen(int n) {
  using samples_test::BigUint;
  const samples_test::ExtendedBits b =
      samples_test::nearestExtended(BigUint::powerOfTen(n), BigUint(1));
  return Extended::fromBits(static_cast<std::uint16_t>(b.exponentField), b.significand);
}

TEST(ScaleByPowerOfTen, ConstantsAreTheNearestExtendedToTheirPowers) {
  // 1 x 10^n for n = 8 x 2^j takes exactly Cj; 4096 takes C in the first step (a k of
  // exactly 4096 has no bit below 9 in k div 8, so any other road gives 1).
  for (const int n : {8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096}) {
    const CheckedExtended scaled = scaleByPowerOfTen(Extended(1), n);
    EXPECT_EQ(ArithmeticFault::None, scaled.fault) << n;
    EXPECT_EQ(bitsOf(nearestPowerOfTen(n)), bitsOf(scaled.value)) << "10^" << n;
  }
}

TEST(ScaleByPowerOfTen, SmallPowersAreExact) {
  // 10^k is exact in Extended up to 10^27; so is every product on the way.
  for (int k = 0; k <= 27; ++k) {
    EXPECT_EQ(bitsOf(nearestPowerOfTen(k)), bitsOf(scaleByPowerOfTen(Extended(1), k).value)) << k;
  }
}

TEST(ScaleByPowerOfTen, NegativePowersDivide) {
  const Extended c = nearestPowerOfTen(4096);
  EXPECT_EQ(bitsOf(Extended(1) / c), bitsOf(scaleByPowerOfTen(Extended(1), -4096).value));
  // 3 / (10^3 x 10^8): one division by the exact 10^11
  const Extended p = nearestPowerOfTen(11);
  EXPECT_EQ(bitsOf(Extended(3) / p), bitsOf(scaleByPowerOfTen(Extended(3), -11).value));
}

TEST(ScaleByPowerOfTen, OverflowIsReportedNotStopped) {
  const CheckedExtended scaled = scaleByPowerOfTen(Extended(1), 4933);
  EXPECT_EQ(ArithmeticFault::Overflow, scaled.fault);
  const CheckedExtended tiny = scaleByPowerOfTen(Extended(1), -4960);  // below denormals
  EXPECT_EQ(ArithmeticFault::None, tiny.fault);
  EXPECT_TRUE(tiny.value.isZero());
}

TEST(FormatExponent, Table) {
  struct Case {
    Extended value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {Extended(1), 23, " 1.00000000000000E+0000"},
      {Extended::ratio(-1, 2), 23, "-5.00000000000000E-0001"},
      {Extended(-7), 23, "-7.00000000000000E+0000"},
      {Extended(0), 23, " 0.00000000000000E+0000"},
      {Extended(99), 23, " 9.90000000000000E+0001"},
      {Extended(9999), 23, " 9.99900000000000E+0003"},
      {asReal6(123456, 1000), 23, " 1.23456000000006E+0002"},
      {asReal6(1, 10), 23, " 1.00000000000023E-0001"},
      {asReal6(-165, 100), 23, "-1.64999999999964E+0000"},
      {asReal6(1, 100000), 23, " 9.99999999999612E-0006"},
      {Extended(5), 10, " 5.0E+0000"},
      {Extended(5), 12, " 5.000E+0000"},
      // the estimate of e is one low: 10^18 after scaling, divided by 10
      {Extended(1000), 23, " 1.00000000000000E+0003"},
      // 2^63 = 9223372036854775808: 18 digits, the 19th rounds up
      {powerOfTwo(63), 26, " 9.22337203685477581E+0018"},
      {powerOfTwo(-10), 23, " 9.76562500000000E-0004"},  // 0.0009765625
      // ties go up in magnitude
      {Extended::ratio(1, 8), 10, " 1.3E-0001"},
      {Extended::ratio(-5, 2), 9, "-2.5E+0000"},
      // a carry out of d0 raises the exponent
      {Extended(99999), 12, " 1.000E+0005"},
      {Extended(123456789), 12, " 1.235E+0008"},
      // n is 2 at the least and 18 at the most; a short width does not cut
      {Extended::ratio(-1, 8), 0, "-1.3E-0001"},
      {Extended(5), 30, "     5.00000000000000000E+0000"},
      // a denormal counts as zero; the sign bit is shown
      {Extended::fromBits(0, 1), 23, " 0.00000000000000E+0000"},
      {Extended::fromBits(0x8000, 1), 23, "-0.00000000000000E+0000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, formatExponent(c.value, c.width)) << bitsOf(c.value) << " " << c.width;
}

TEST(FormatFixed, Table) {
  struct Case {
    Extended value;
    int width;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {Extended(1), 10, 2, "      1.00"},
      {Extended::ratio(-1, 2), 8, 2, "   -0.50"},
      {asReal6(123456, 1000), 8, 2, "  123.46"},
      {asReal6(123456, 1000), 4, 2, "123.46"},  // does not fit: not cut
      {Extended::ratio(1, 8), 8, 2, "    0.13"},
      {Extended::ratio(5, 2), 4, 0, "   3"},
      {asReal6(995, 1000), 8, 2, "    0.99"},
      {asReal6(-1, 1000), 8, 2, "   -0.00"},
      {Extended(0), 8, 2, "    0.00"},
      {asReal6(1, 3), 7, 3, "  0.333"},
      {Extended(12345), 7, 3, "12345.000"},
      {Extended::ratio(-24, 10000000000000), 10, 2, "     -0.00"},  // -2.4e-12
      // a carry out of d0 makes one more integer digit
      {Extended::ratio(19, 2), 0, 0, "10"},
      {Extended::ratio(199, 2), 0, 0, "100"},
      // no digit kept (n = 0): the dropped d0 still rounds
      {Extended::ratio(1, 2), 0, 0, "1"},
      {Extended::ratio(2, 5), 0, 0, "0"},
      {Extended::ratio(3, 500), 0, 2, "0.01"},  // 0.006
      {Extended::ratio(1, 25), 0, 0, "0"},      // n < 0
      // zeros after the point before d0
      {Extended::ratio(1, 16), 0, 3, "0.063"},       // 0.0625
      {powerOfTwo(-20), 0, 10, "0.0000009537"},      // 0.00000095367431640625
      {Extended(1), 0, 25, "1.000000000000000000"},  // more than 18 decimals act as 18
      // e = 35: the digits past d17 are '0'; e = 36: the E-format with 18 digits
      {powerOfTwo(117), 0, 2, "166153499473114484000000000000000000.00"},
      {powerOfTwo(120), 0, 2, " 1.32922799578491587E+0036"},
      {-powerOfTwo(120), 30, 2, "    -1.32922799578491587E+0036"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, formatFixed(c.value, c.width, c.decimals))
        << bitsOf(c.value) << " " << c.width << " " << c.decimals;
  }
}

TEST(FormatInteger, Table) {
  struct Case {
    std::int32_t value;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {7, 4, "   7"},
      {-12, 0, "-12"},
      {500, 0, "500"},
      {0, 0, "0"},
      {0, 3, "  0"},
      {-2147483647 - 1, 0, "-2147483648"},
      {2147483647, 12, "  2147483647"},
      {-12345, 3, "-12345"},  // longer than the width: not cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, formatInteger(c.value, c.width)) << c.value << " " << c.width;
}

TEST(ParseInteger, Table) {
  struct Case {
    const char* token;
    std::optional<std::int32_t> expected;
  };
  const std::optional<std::int32_t> invalid;
  const Case cases[] = {
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"0", 0},
      {"-0", 0},
      {"0000000000000000000000000000007", 7},  // leading zeros never reach 2^28
      {"2147483647", 2147483647},
      {"2147483648", invalid},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", invalid},
      // the 2^28 refusal, not a 32-bit wrap: these would wrap to 1 and -1
      {"4294967297", invalid},
      {"-4294967295", invalid},
      {"99999999999999999999", invalid},
      // hexadecimal: 32 bits read as two's complement
      {"$1F", 31},
      {"$1f", 31},
      {"-$1", -1},
      {"+$A", 10},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"-$80000000", -2147483647 - 1},
      {"$000000000001F", 31},
      {"$100000000", invalid},  // 33 bits
      {"$", invalid},
      {"-$", invalid},
      {"$G", invalid},
      {"$1G", invalid},
      // the whole token must be the number
      {"", invalid},
      {"+", invalid},
      {"-", invalid},
      {"--1", invalid},
      {"+-1", invalid},
      {"1.5", invalid},
      {"12abc", invalid},
      {"12,", invalid},
      {"1e3", invalid},
      {"\xE9", invalid},
      {"7\xB0", invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, parseInteger(c.token)) << '"' << c.token << '"';
}

// The reason beside the verdict: out of range only for a number in form, digits to the
// end; parseInteger is this reading without the reason.
TEST(ScanInteger, SaysWhyATokenIsRefused) {
  using R = IntegerRefusal;
  struct Case {
    const char* token;
    R refusal;
    std::int32_t value;
  };
  const Case cases[] = {
      {"268435456", R::None, 268435456},  // 2^28: the refusal is for a digit after it
      {"-2147483648", R::None, -2147483647 - 1},
      {"$FFFFFFFF", R::None, -1},
      {"2684354560", R::OutOfRange, 0},  // refused at its tenth digit
      {"2147483648", R::OutOfRange, 0},  // refused at the end, in step 6
      {"-2147483649", R::OutOfRange, 0},
      {"+0002147483648", R::OutOfRange, 0},
      {"99999999999999999999", R::OutOfRange, 0},
      {"$100000000", R::OutOfRange, 0},
      {"-$fffffffff", R::OutOfRange, 0},
      {"3000000000x", R::NotANumber, 0},  // too large, but not a number in form either
      {"$100000000G", R::NotANumber, 0},
      {"$1000000009Z", R::NotANumber, 0},
      {"30000000000.5", R::NotANumber, 0},
      {"12abc", R::NotANumber, 0},
      {"", R::NotANumber, 0},
      {"-", R::NotANumber, 0},
      {"$", R::NotANumber, 0},
      {"+$", R::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const IntegerToken t = scanInteger(c.token);
    EXPECT_EQ(c.refusal, t.refusal) << '"' << c.token << '"';
    EXPECT_EQ(c.value, t.value) << '"' << c.token << '"';
    EXPECT_EQ(c.refusal == R::None, parseInteger(c.token).has_value()) << '"' << c.token << '"';
  }
}

TEST(ParseReal, Table) {
  struct Case {
    const char* token;
    std::optional<Extended> expected;  // compared bit for bit
  };
  const std::optional<Extended> invalid;
  const Extended c = nearestPowerOfTen(4096);
  const Case cases[] = {
      {"1", Extended(1)},
      {"+1", Extended(1)},
      {"-1", Extended(-1)},
      {"-0", -Extended(0)},
      {"0.1", Extended::ratio(1, 10)},  // 1 / 10, one rounding
      {"123.456", Extended::ratio(123456, 1000)},
      {"-1.65", Extended::ratio(-165, 100)},
      {"-.5", Extended::ratio(-1, 2)},
      {".5", Extended::ratio(1, 2)},
      {".", Extended(0)},
      {"5.", Extended(5)},
      {"1e3", Extended(1000)},
      {"1E+03", Extended(1000)},
      {"1E-3", Extended::ratio(1, 1000)},
      {"2.5e-1", Extended::ratio(1, 4)},
      {"1E$10", nearestPowerOfTen(16)},  // the exponent is read as an integer token
      // the accumulator rounds at every digit: 2^64 + 1 ties to 2^64, so the last digit
      // lands on 5 x 2^65, where the correctly rounded reading would be 16 higher
      {"184467440737095516171", Extended::fromBits(0x4042, 0xA000000000000000)},
      // the first scaling step is taken at exactly 4096
      {"1E4096", c},
      {"1E-4096", Extended(1) / c},
      // far below the range: zero, no error
      {"1E-4960", Extended(0)},
      {"0E4998", Extended(0)},
      // not numbers
      {"", invalid},
      {"+", invalid},
      {"-", invalid},
      {"E5", invalid},
      {"e5", invalid},
      {"1,5", invalid},
      {"1.5.", invalid},
      {"12abc", invalid},
      {"1E", invalid},
      {"1E+", invalid},
      {"1E5.0", invalid},
      {"1D5", invalid},
      {"$10", invalid},
      // the exponent after E must lie within -4998 .. 4998
      {"1E4999", invalid},
      {"1E-4999", invalid},
      {"0E4999", invalid},
      // beyond the Extended range after scaling
      {"1E4998", invalid},
      {"1E4933", invalid},
      {"0.0000000001E4943", invalid},
  };
  for (const Case& k : cases) {
    const std::optional<Extended> read = parseReal(k.token);
    EXPECT_EQ(k.expected.has_value(), read.has_value()) << '"' << k.token << '"';
    if (read && k.expected) {
      EXPECT_EQ(bitsOf(*k.expected), bitsOf(*read)) << '"' << k.token << '"';
    }
  }
}

TEST(ParseReal, TinyResultsBecomeDenormalOrZero) {
  // 10^-4940 lies between the smallest denormal (about 3.6e-4951) and the smallest
  // normal number (about 3.4e-4932).
  const std::optional<Extended> denormal = parseReal("1E-4940");
  ASSERT_TRUE(denormal.has_value());
  EXPECT_EQ(0, denormal->exponentField());
  EXPECT_NE(0u, denormal->significand());
  const std::optional<Extended> largest = parseReal("1E4932");
  ASSERT_TRUE(largest.has_value());  // just below the largest Extended, about 1.19e4932
  EXPECT_EQ(0x7FFE, largest->exponentField());
}

// Eighteen digits are enough to bring every Real6 back: the text of the widest E-format,
// read back and stored, is the same six bytes.
TEST(NumberText, Real6SurvivesTheWidestEFormat) {
  const std::uint64_t fractions[] = {
      0, 1, 0x2AAAAAAAAA, 0x5555555555 & 0x7FFFFFFFFF, 0x4000000000 >> 1, 0x7FFFFFFFFF};
  for (int exponent = 1; exponent <= 255; ++exponent) {
    for (const std::uint64_t fraction : fractions) {
      for (const bool negative : {false, true}) {
        Real6 r;
        r.bytes[0] = static_cast<std::uint8_t>(exponent);
        for (int i = 1; i <= 5; ++i)
          r.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
        if (negative) r.bytes[5] |= 0x80;
        const std::string text = formatExponent(real6ToExtended(r), 26);
        std::string_view token = text;
        if (token[0] == ' ') token.remove_prefix(1);  // the sign place of a positive value
        const std::optional<Extended> read = parseReal(token);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(r, extendedToReal6(*read)) << text;
      }
    }
  }
}

}  // namespace
}  // namespace samples
