#include "lib/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <thread>

namespace samples {
namespace {

const Extended Largest = Extended::fromBits(0x7FFE, ~std::uint64_t{0});
const Extended Smallest = Extended::fromBits(0x0000, 1);  // the least denormal

// Every failing operation stops the run at that operation with its own number, in every
// build: the optimiser must not move the operation past its test.
TEST(ExtendedDeathTest, EachFailureStopsWithItsNumber) {
  struct Case {
    const char* name;
    std::function<Extended()> operation;
    int code;
  };
  const Case Cases[] = {
      {"0/0", [] { return Extended(0) / Extended(0); }, 207},
      {"sqrt(-1)", [] { return sqrt(Extended(-1)); }, 207},
      {"ln 0", [] { return ln(Extended(0)); }, 207},
      {"ln -1", [] { return ln(Extended(-1)); }, 207},
      {"1/0", [] { return Extended(1) / Extended(0); }, 200},
      {"-1/-0", [] { return Extended(-1) / -Extended(0); }, 200},
      {"largest x 2", [] { return Largest * Extended(2); }, 205},
      {"largest + largest", [] { return Largest + Largest; }, 205},
      {"-largest - largest", [] { return -Largest - Largest; }, 205},
      {"largest / least", [] { return Largest / Smallest; }, 205},
  };
  for (const Case& c : Cases) {
    EXPECT_EXIT(
        {
          const Extended r = c.operation();
          ::_exit(r.isZero() ? 1 : 2);  // not stopped
        },
        testing::ExitedWithCode(c.code), "")
        << c.name;
  }
}

TEST(Extended, CheckedOperationsReportInsteadOfStopping) {
  EXPECT_EQ(ArithmeticFault::InvalidOperation, checkedDiv(Extended(0), Extended(0)).fault);
  EXPECT_EQ(ArithmeticFault::InvalidOperation, checkedSqrt(Extended(-2)).fault);
  EXPECT_EQ(ArithmeticFault::InvalidOperation, checkedLn(Extended(0)).fault);
  EXPECT_EQ(ArithmeticFault::DivisionByZero, checkedDiv(Extended(3), Extended(0)).fault);
  EXPECT_EQ(ArithmeticFault::Overflow, checkedMul(Largest, Largest).fault);
  EXPECT_EQ(ArithmeticFault::Overflow, checkedSub(-Largest, Largest).fault);
  // Underflow is no failure: the least denormal halved ties to even, to zero.
  const CheckedExtended tiny = checkedDiv(Smallest, Extended(2));
  EXPECT_EQ(ArithmeticFault::None, tiny.fault);
  EXPECT_TRUE(tiny.value.isZero());
  const CheckedExtended root = checkedSqrt(Extended(-0) * Extended(-1));  // sqrt(-0) = -0
  EXPECT_EQ(ArithmeticFault::None, root.fault);
  // The largest value survives an operation that does not leave the range.
  EXPECT_EQ(Largest, checkedAdd(Largest, Extended(1)).value);
}

struct Bits {
  std::uint16_t signExp;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};
void PrintTo(const Bits& b, std::ostream* os) {
  *os << std::hex << b.signExp << ":" << b.significand;
}
Bits bitsOf(Extended x) { return {x.signExp(), x.significand()}; }

constexpr std::uint64_t Top = std::uint64_t{1} << 63;  // the integer bit
constexpr std::uint16_t One = 0x3FFF;                  // the exponent field of 1

// Ties to even at every width of the fraction, the sign kept (also on a zero result),
// and a carry into a new leading bit.
TEST(ExtendedRoundToIntegral, NearestTiesToEven) {
  struct Case {
    const char* name;
    Bits value;
    Bits expected;
  };
  const Case Cases[] = {
      {"+0", {0, 0}, {0, 0}},
      {"-0", {0x8000, 0}, {0x8000, 0}},
      {"least denormal", {0, 1}, {0, 0}},
      {"just below 1/2", {One - 2, ~std::uint64_t{0}}, {0, 0}},
      {"1/2", {One - 1, Top}, {0, 0}},
      {"-1/2", {0x8000 | (One - 1), Top}, {0x8000, 0}},
      {"just above 1/2", {One - 1, Top | 1}, {One, Top}},
      {"3/4", {One - 1, Top | (Top >> 1)}, {One, Top}},
      {"1.5", {One, Top | (Top >> 1)}, {One + 1, Top}},
      {"2.5", {One + 1, Top | (Top >> 2)}, {One + 1, Top}},
      {"-2.5", {0x8000 | (One + 1), Top | (Top >> 2)}, {0x8000 | (One + 1), Top}},
      {"3.5", {One + 1, Top | (Top >> 1) | (Top >> 2)}, {One + 2, Top}},
      {"2^63 - 1/2", {One + 62, ~std::uint64_t{0}}, {One + 63, Top}},
      {"2^62 + 1/2", {One + 62, Top | 1}, {One + 62, Top}},
      {"2^62 + 3/2", {One + 62, Top | 3}, {One + 62, Top | 4}},
      {"2^63 + 1, no fraction", {One + 63, Top | 1}, {One + 63, Top | 1}},
  };
  for (const Case& c : Cases)
    EXPECT_EQ(c.expected,
              bitsOf(Extended::fromBits(c.value.signExp, c.value.significand).roundToIntegral()))
        << c.name;
}

// Cut toward zero; everything outside the signed 32-bit range is -2147483648, with no
// wrap-around of the low bits.
TEST(ExtendedTruncToInt32, CutsTowardZeroWithinThe32BitRange) {
  const Extended Half = Extended::ratio(1, 2);
  struct Case {
    const char* name;
    Extended value;
    std::int32_t expected;
  };
  const Case Cases[] = {
      {"-0", -Extended(0), 0},
      {"least denormal", Smallest, 0},
      {"0.9", Extended::ratio(9, 10), 0},
      {"-0.9", Extended::ratio(-9, 10), 0},
      {"-7.5", Extended(-7) - Half, -7},
      {"2^31 - 1", Extended(INT32_MAX), INT32_MAX},
      {"2^31 - 1/2", Extended(INT32_MAX) + Half, INT32_MAX},
      {"2^31", Extended::fromInt64(std::int64_t{1} << 31), INT32_MIN},
      {"2^31 + 5", Extended::fromInt64((std::int64_t{1} << 31) + 5), INT32_MIN},
      {"2^32 + 5", Extended::fromInt64((std::int64_t{1} << 32) + 5), INT32_MIN},
      {"-2^31", Extended(INT32_MIN), INT32_MIN},
      {"-2^31 - 1/2", Extended(INT32_MIN) - Half, INT32_MIN},
      {"-2^31 + 1/2", Extended(INT32_MIN) + Half, INT32_MIN + 1},
      {"-2^32 - 5", Extended::fromInt64(-(std::int64_t{1} << 32) - 5), INT32_MIN},
      {"2^64", Extended::fromBits(One + 64, Top), INT32_MIN},
      {"largest", Largest, INT32_MIN},
      {"-largest", -Largest, INT32_MIN},
  };
  for (const Case& c : Cases) EXPECT_EQ(c.expected, c.value.truncToInt32()) << c.name;
}

// -0 and +0 are one value: equal, neither below the other; both below every positive
// number and above every negative one, the denormals included.
TEST(ExtendedComparison, SignedZerosAreOneValue) {
  const Extended plus = Extended(0), minus = -Extended(0);
  ASSERT_TRUE(minus.signBit());
  EXPECT_TRUE(minus == plus);
  EXPECT_TRUE(plus == minus);
  EXPECT_FALSE(minus != plus);
  EXPECT_FALSE(minus < plus);
  EXPECT_FALSE(plus < minus);
  EXPECT_TRUE(minus <= plus && plus <= minus && minus >= plus && plus >= minus);
  for (const Extended zero : {plus, minus}) {
    EXPECT_TRUE(zero < Smallest) << zero.signBit();
    EXPECT_TRUE(-Smallest < zero) << zero.signBit();
    EXPECT_FALSE(Smallest < zero) << zero.signBit();
    EXPECT_FALSE(zero == Smallest) << zero.signBit();
    EXPECT_FALSE(zero == -Smallest) << zero.signBit();
  }
}

#if !SAMPLES_SOFT_EXTENDED
// A thread may start with the x87 at a 53-bit significand (one that CreateThread makes on
// Windows): prepareExtendedArithmetic gives it the 64 bits again, where 1 + 2^-60 is not 1.
TEST(ExtendedPrepare, GivesAThreadAt53BitsTheWholeSignificand) {
  bool cut = true, whole = false;
  std::thread worker([&] {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t at53 = static_cast<std::uint16_t>((cw & ~0x0300u) | 0x0200u);
    __asm__ volatile("fldcw %0" : : "m"(at53));
    // Each sum from a value read afresh: the compiler can neither add the constants
    // itself nor keep the first sum for the second.
    volatile int shift = 60;
    const auto sumIsNotOne = [&] {
      const Extended one(1);
      return one + Extended::fromBits(static_cast<std::uint16_t>(0x3FFF - shift), 1ull << 63) !=
             one;
    };
    cut = sumIsNotOne();
    prepareExtendedArithmetic();
    whole = sumIsNotOne();
  });
  worker.join();
  EXPECT_FALSE(cut);  // the 53-bit mode was in force
  EXPECT_TRUE(whole);
}
#endif

}  // namespace
}  // namespace samples
