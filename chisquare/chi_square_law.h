// The chi-square law with 17 degrees of freedom: the 20 equiprobable intervals of
// chisq_normal less one, less the two parameters (Xcp and S) estimated from the sample.
// Its upper tail is the p-value of HiQuard.
//
// For an odd number 2n + 1 of degrees of freedom the upper tail has a closed form; here
// n = 8 and y = HiQuard / 2:
//   Q(n + 1/2, y) = erfc(sqrt y) + e^-y x sum over k = 1..n of y^(k - 1/2) / Gamma(k + 1/2).
// Everything is built from Extended's own operations (+, -, x, /, sqrt and its correctly
// rounded ln) with fixed term counts, in a fixed order, so the processor's Extended and
// the software one, on any machine, give the same bits and the same printed digits.
#ifndef CHISQUARE_CHI_SQUARE_LAW_H_
#define CHISQUARE_CHI_SQUARE_LAW_H_

#include <array>
#include <cstdint>
#include <string>

#include "lib/extended.h"

namespace samples {

constexpr int ChiSquareDegreesOfFreedom = 17;  // 20 intervals - 1 - 2 estimated parameters

// A level of significance and the critical value of the law with 17 degrees of freedom
// there, as the standard tables print them.
struct CriticalValue {
  const char* levelText;            // "0.10"
  const char* valueText;            // "24.769"
  std::int32_t levelHundredths;     // 10
  std::int32_t valueThousandths;    // 24769
};
extern const std::array<CriticalValue, 3> ChiSquareCriticalValues17;  // 0.10, 0.05, 0.01

// erfc(x) for x >= 0. Below x = 4 (x^2 < 16) it is 1 - erf x with erf x = e^-x^2 times
// a series of 120 positive terms; from 4 on, Laplace's continued fraction taken at a
// fixed depth of 60.
// REQUIRES: x >= 0
Extended complementaryErrorFunction(const Extended& x);

// P(chi-square with 17 degrees of freedom >= hiQuard), within about 1e-15 relative for
// hiQuard in [0, 4000] (HiQuard never reaches 4000).
// REQUIRES: hiQuard >= 0
Extended chiSquareUpperTail17(const Extended& hiQuard);

// p with four significant digits: the fixed form from "1.000" down to "0.0001000"
// ("0.09928", "0.0001981"), below that the E-form "1.234E-0005".
// REQUIRES: 0 <= p <= 1
std::string pValueText(const Extended& p);

}  // namespace samples

#endif  // CHISQUARE_CHI_SQUARE_LAW_H_
