// The chi-square law of chisq_normal's test: 17 degrees of freedom, the 20 equiprobable
// intervals less one, less the two parameters (Xcp and S) estimated from the sample. Its
// upper tail (lib/law_functions.h) is the p-value of HiQuard; its critical values are
// those the standard tables print.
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
  const char* levelText;          // "0.10"
  const char* valueText;          // "24.769"
  std::int32_t levelHundredths;   // 10
  std::int32_t valueThousandths;  // 24769
};
extern const std::array<CriticalValue, 3> ChiSquareCriticalValues17;  // 0.10, 0.05, 0.01

// The p-value of HiQuard: chiSquareUpperTail(hiQuard, ChiSquareDegreesOfFreedom), within
// about 1e-15 relative for hiQuard in [0, 4000] (HiQuard never reaches 4000).
// REQUIRES: hiQuard >= 0
Extended chiSquareUpperTail17(const Extended& hiQuard);

// p with four significant digits: the fixed form from "1.000" down to "0.0001000"
// ("0.09928", "0.0001981"), below that the E-form "1.234E-0005".
// REQUIRES: 0 <= p <= 1
std::string pValueText(const Extended& p);

}  // namespace samples

#endif  // CHISQUARE_CHI_SQUARE_LAW_H_
