// The two-limb UInt128 against the compiler's unsigned __int128 where there is one, and
// its division against the identity u = q × v + r, r < v everywhere.
#include "lib/wide_int.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/random.h"

namespace samples::wide {
namespace {

std::string hex(UInt128 v) {
  char text[40];
  std::snprintf(text, sizeof text, "%016" PRIX64 "_%016" PRIX64, v.hi(), v.lo());
  return text;
}

// Operands whose 32-bit digits are the ones long division gets wrong first: 0, 1, the
// halves' edges and all ones, so that estimated quotient digits need their corrections,
// and borrows and carries cross every digit.
std::vector<UInt128> boundaryOperands() {
  const std::uint64_t Digits[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
  std::vector<UInt128> v;
  for (std::uint64_t d3 : Digits)
    for (std::uint64_t d2 : Digits)
      for (std::uint64_t d1 : Digits)
        for (std::uint64_t d0 : Digits) v.push_back({d3 << 32 | d2, d1 << 32 | d0});
  return v;
}

// Random operands of every length from 1 to 128 bits.
std::vector<UInt128> randomOperands(int count) {
  samples_test::Random random(20261231);
  std::vector<UInt128> v;
  for (int i = 0; i < count; ++i) {
    const int bits = 1 + static_cast<int>(random.below(128));
    const UInt128 x{random.next(), random.next()};
    v.push_back(x >> (128 - bits));
  }
  return v;
}

// Each pair of operands through every operation, on both types where both exist.
void expectSameResults(UInt128 a, UInt128 b) {
  if (b != 0) {
    const UInt128::DivMod d = UInt128::divMod(a, b);
    ASSERT_TRUE(d.remainder < b) << hex(a) << " / " << hex(b);
    ASSERT_EQ(a, d.quotient * b + d.remainder) << hex(a) << " / " << hex(b);
  }
#ifdef __SIZEOF_INT128__
  const U128 x = make128(a.hi(), a.lo()), y = make128(b.hi(), b.lo());
  const auto same = [&](U128 expected, UInt128 got, const char* op) {
    ASSERT_EQ(hi64(expected), got.hi()) << hex(a) << op << hex(b);
    ASSERT_EQ(lo64(expected), got.lo()) << hex(a) << op << hex(b);
  };
  same(x + y, a + b, " + ");
  same(x - y, a - b, " - ");
  same(x * y, a * b, " * ");
  same(x | y, a | b, " | ");
  same(x & y, a & b, " & ");
  if (y != 0) {
    same(x / y, a / b, " / ");
    same(x % y, a % b, " % ");
  }
  const int n = static_cast<int>(b.lo() % 128);
  same(x << n, a << n, " << ");
  same(x >> n, a >> n, " >> ");
  ASSERT_EQ(x < y, a < b) << hex(a) << " < " << hex(b);
  ASSERT_EQ(x == y, a == b) << hex(a) << " == " << hex(b);
  ASSERT_EQ(static_cast<double>(x), static_cast<double>(a)) << hex(a);
#endif
}

TEST(UInt128, AgreesWithTheCompilersTypeOnBoundaryOperands) {
  const std::vector<UInt128> v = boundaryOperands();
  for (UInt128 a : v)
    for (UInt128 b : v) ASSERT_NO_FATAL_FAILURE(expectSameResults(a, b));
}

TEST(UInt128, AgreesWithTheCompilersTypeOnRandomOperands) {
  const std::vector<UInt128> v = randomOperands(1000);
  for (UInt128 a : v)
    for (UInt128 b : v) ASSERT_NO_FATAL_FAILURE(expectSameResults(a, b));
}

// The logarithm builds its tables at compile time: the class must divide there too.
constexpr UInt128 Third = ~UInt128{0} / 3;
static_assert(Third.hi() == 0x5555555555555555u && Third.lo() == 0x5555555555555555u);
static_assert(UInt128{1, 0} % 0xFFFFFFFFFFFFFFFFu == 1);
static_assert((UInt128{0xB17217F7D1CF79ABu, 0} >> 64) * 2 == UInt128{1, 0x62E42FEFA39EF356u});

}  // namespace
}  // namespace samples::wide
