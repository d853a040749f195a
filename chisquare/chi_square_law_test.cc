/*
 * Checks the p-value's text, the tail and the critical values. The text is read back into integers
 * and compared with big-integer bounds of the reference tail, so no floating-point rounding enters
 * that comparison. Fixed examples cover the change of decade and the switch to the E-form, and
 * each critical value must lie where the computed tail crosses its level.
 */
#include "chisquare/chi_square_law.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lib/extended.h"
#include "tests/support/chi_square_reference.h"

namespace samples {
namespace {

using samples_test::BigUint;
using samples_test::Bounds;
using samples_test::one;
using samples_test::referenceUpperTail;
using samples_test::times;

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
  // For 1.981E-0033 the three decimals give -3, and the exponent then lowers it to -36.
  p.lastPower = -static_cast<int>(mantissa.size() - point - 1);
  if (e != std::string::npos) p.lastPower += std::stoi(text.substr(e + 1));
  return p;
}

// (M - 1) 10^k <= Q <= (M + 1) 10^k: one unit in the last printed digit.
bool withinOneUnit(const Printed& p, const Bounds& q) {
  // Both sides are scaled by 10^-k, which keeps the test in integers; k is negative because the
  // text has at least three decimals.
  const BigUint ten = BigUint::powerOfTen(-p.lastPower);
  BigUint below = one(), above = one();
  below.multiply(p.digits - 1);
  above.multiply(p.digits + 1);
  return compare(below, times(q.hi, ten)) <= 0 && compare(times(q.lo, ten), above) <= 0;
}

// The p-value as printed, within one unit of its last digit of the exact reference (the
// tail itself: lib/law_functions_test.cc).
TEST(ChiSquareLaw, PrintedPValueAgainstTheExactReferenceOverZeroTo200) {
  for (std::uint32_t m : samples_test::ReferenceTenths) {
    SCOPED_TRACE("HiQuard = " + std::to_string(m) + " / 10");
    const Extended p = chiSquareUpperTail17(Extended::ratio(m, 10));
    const Bounds q = referenceUpperTail(m, 20);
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
  // 0.099996 rounds up to 0.1000, so the exponent has to be the one after rounding, while
  // 0.000099994 stays below 0.0001 and takes the E-form.
  const struct {
    std::int64_t num, den;
    const char* text;
  } cases[] = {
      {1, 1, "1.000"},
      {9996, 10000, "0.9996"},
      {99996, 1000000, "0.1000"},
      {1, 10, "0.1000"},
      {12345, 1000000, "0.01235"},
      {1, 10000, "0.0001000"},
      {99994, 1000000000, "9.999E-0005"},
      {12344, 1000000000, "1.234E-0005"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pValueText(Extended::ratio(c.num, c.den)), c.text) << c.num << "/" << c.den;
}

TEST(ChiSquareLaw, CriticalValuesAgreeWithTheUpperTailWithinAThousandth) {
  for (const CriticalValue& c : ChiSquareCriticalValues17) {
    SCOPED_TRACE(c.valueText);
    const Extended level = Extended::ratio(c.levelHundredths, 100);
    // For 0.05 the tail must be above the level at 27.586 and below it at 27.588.
    EXPECT_GT(chiSquareUpperTail17(Extended::ratio(c.valueThousandths - 1, 1000)), level);
    EXPECT_LT(chiSquareUpperTail17(Extended::ratio(c.valueThousandths + 1, 1000)), level);
    // The remainder is not padded with zeros, which works for 769, 587 and 409 but would not for a
    // fraction below 100.
    EXPECT_EQ(
        std::to_string(c.valueThousandths / 1000) + "." + std::to_string(c.valueThousandths % 1000),
        c.valueText);
  }
}

}  // namespace
}  // namespace samples
