#include "lib/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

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

}  // namespace
}  // namespace samples
