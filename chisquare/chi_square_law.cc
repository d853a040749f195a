#include "chisquare/chi_square_law.h"

#include <cassert>
#include <cstdint>

#include "lib/exponential.h"
#include "lib/number_text.h"

namespace samples {
namespace {

constexpr int ErfSeriesTerms = 120;   // the tail beyond is below 1e-25 of the sum for y < 16
constexpr int FractionDepth = 60;     // converged to the last bit from x = 4 on
constexpr std::int32_t SeriesBelowY = 16;  // x^2 below which erfc is 1 - erf

}  // namespace

const std::array<CriticalValue, 3> ChiSquareCriticalValues17 = {{
    {"0.10", "24.769", 10, 24769},
    {"0.05", "27.587", 5, 27587},
    {"0.01", "33.409", 1, 33409},
}};

Extended complementaryErrorFunction(const Extended& x) {
  assert(!(x < Extended()));
  const Extended y = x * x;
  const Extended ey = exponential(-y);
  const Extended sqrtPi = sqrt(pi());
  if (y < Extended(SeriesBelowY)) {
    // erf x = e^-y (t1 + t2 + ...), t1 = 2x / sqrt(pi), t(k+1) = t(k) 2y / (2k + 1);
    // the terms are positive, summed from the first.
    Extended t = Extended(2) * x / sqrtPi;
    Extended sum = t;
    for (std::int32_t k = 1; k < ErfSeriesTerms; ++k) {
      t = t * (Extended(2) * y) / Extended(2 * k + 1);
      sum = sum + t;
    }
    return Extended(1) - ey * sum;
  }
  // erfc x = e^-y / sqrt(pi) / (x + (1/2) / (x + (2/2) / (x + (3/2) / (x + ...)))),
  // from the deepest level up.
  Extended f = x;
  for (std::int32_t n = FractionDepth; n >= 1; --n) f = x + Extended::ratio(n, 2) / f;
  return ey / (sqrtPi * f);
}

Extended chiSquareUpperTail17(const Extended& hiQuard) {
  assert(!(hiQuard < Extended()));
  const Extended y = hiQuard / Extended(2);
  const Extended x = sqrt(y);
  // y^(k - 1/2) / Gamma(k + 1/2) for k = 1..8: t1 = 2x / sqrt(pi),
  // t(k+1) = t(k) y / (k + 1/2) = t(k) 2y / (2k + 1).
  Extended t = Extended(2) * x / sqrt(pi());
  Extended sum = t;
  for (std::int32_t k = 1; k < (ChiSquareDegreesOfFreedom - 1) / 2; ++k) {
    t = t * (Extended(2) * y) / Extended(2 * k + 1);
    sum = sum + t;
  }
  return complementaryErrorFunction(x) + exponential(-y) * sum;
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
  return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
}

}  // namespace samples
