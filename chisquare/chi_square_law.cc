/*
 * Supplies the figures the explanation quotes: the printed critical values, the upper tail at 17
 * degrees of freedom, and that tail as text with four digits.
 */
#include "chisquare/chi_square_law.h"

#include "lib/law_functions.h"
#include "lib/number_text.h"

namespace samples {

const std::array<CriticalValue, 3> ChiSquareCriticalValues17 = {{
    {"0.10", "24.769", 10, 24769},
    {"0.05", "27.587", 5, 27587},
    {"0.01", "33.409", 1, 33409},
}};

Extended chiSquareUpperTail17(const Extended& hiQuard) {
  return chiSquareUpperTail(hiQuard, ChiSquareDegreesOfFreedom);
}

std::string pValueText(const Extended& p) {
  DecimalDigits d = decimalDigits(p);
  roundDigits(d, 4);
  if (d.exponent < -4) {
    std::string text = formatExponent(p, 12);  // " 1.234E-0005": the sign's place blank
    return text.substr(1);
  }
  const std::string digits(d.digits, 4);
  if (d.exponent >= 0) return digits.substr(0, 1) + "." + digits.substr(1);  // p = 1
  // 0.09928 has the digits 9928 and the exponent -2, so one zero goes in after the point.
  return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
}

}  // namespace samples
