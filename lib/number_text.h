// The text forms of numbers and the number scanner. Pure functions: no console, and
// ioErrorCode plays no part. They follow their own algorithms step by step (the
// accumulator and scaling of parseReal, the 18 DecimalDigits of the real forms), not the
// C library's conversions, whose roundings differ.
#ifndef LIB_NUMBER_TEXT_H_
#define LIB_NUMBER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/extended.h"

namespace samples {

// |x| ~ d0.d1...d17 x 10^exponent, d0 not '0' for non-zero x (all '0' and exponent 0
// for zero, which is any value whose exponent field is 0, denormals included). The
// estimate of the exponent, floor(E2 x 19728 / 65536), can be one high for binary
// exponents below about -680, far outside the Real6 range; d0 is then '0'.
struct DecimalDigits {
  bool negative = false;  // the value's sign bit
  char digits[18];
  std::int16_t exponent = 0;
};

DecimalDigits decimalDigits(Extended x);
// Rounds to n significant digits, ties up in magnitude on the 18-digit value.
void roundDigits(DecimalDigits& d, int n);

// x x 10^k with the fixed constants; every product and quotient rounded to Extended.
// |k| >= 4096 takes one step of 10^4096 first. fault is Overflow when the result is
// beyond the Extended range; never stops. A result below the range is a denormal or 0.
CheckedExtended scaleByPowerOfTen(Extended x, int k);

// Each text is padded with spaces on the left up to width (at most 255 bytes); a longer
// text is not cut. decimals above 18 act as 18 (below 0 as 0).
std::string formatInteger(std::int32_t value, int width);          // "   7"
std::string formatFixed(Extended value, int width, int decimals);  // "   -0.50"
std::string formatExponent(Extended value, int width);             // " 1.00000000000000E+0000"

// nullopt when the whole token is not a number of the kind. parseInteger: decimal or
// "$" hexadecimal (32 bits, two's complement), a decimal digit refused once the value
// reaches 2^28. parseReal: the exponent after E is an integer token within -4998..4998;
// a value beyond the Extended range is invalid, one below it a denormal or zero.
std::optional<std::int32_t> parseInteger(std::string_view token);
std::optional<Extended> parseReal(std::string_view token);

}  // namespace samples

#endif  // LIB_NUMBER_TEXT_H_
