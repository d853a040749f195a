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

// In this order:
//   1. A zero exponent field: eighteen '0' and exponent 0.
//   2. e = floor(E2 x 19728 / 65536), E2 the unbiased binary exponent of x.
//   3. y = |x| x 10^(17 - e) (scaleByPowerOfTen), rounded to an integer, ties to even.
//   4. y >= 10^18: y = y / 10 and e + 1.
//   5. The digits are the 18 decimal digits of y rounded to an integer again, leading
//      zeros filling; the exponent is e.
DecimalDigits decimalDigits(Extended x);
// Rounds to n significant digits, ties up in magnitude on the 18-digit value.
void roundDigits(DecimalDigits& d, int n);

// x x 10^k with the fixed constants; every product and quotient rounded to Extended.
// |k| >= 4096 takes one step of 10^4096 first. fault is Overflow when the result is
// beyond the Extended range; never stops. A result below the range is a denormal or 0.
// In this order:
//   1. |k| >= 4096: x multiplied (k > 0) or divided (k < 0) by 10^4096, and k brought
//      4096 nearer to 0.
//   2. k = 0: x.
//   3. p = 10^(|k| mod 8), exact.
//   4. For each bit j = 0..8 of |k| div 8 that is set, p = p x 10^(8 x 2^j); higher bits
//      are not looked at.
//   5. x x p for k > 0, x / p for k < 0.
CheckedExtended scaleByPowerOfTen(Extended x, int k);

// Each text is padded with spaces on the left up to width (at most 255 bytes); a longer
// text is not cut. decimals above 18 act as 18 (below 0 as 0).
std::string formatInteger(std::int32_t value, int width);  // "   7"

// "   -0.50". In this order:
//   1. d is decimals within 0..18; the value's DecimalDigits. An exponent of 36 or more
//      gives the exponent form with 18 digits instead (formatExponent's 3 and 4).
//   2. The digits rounded to d + exponent + 1 significant digits.
//   3. "-" when the sign bit is set (also for a value that rounded to zero); the digits
//      up to the units place, or "0" below 1; for d > 0 a "." and d decimals, zeros
//      first where the value lies below 0.1.
//   4. Padded to width.
std::string formatFixed(Extended value, int width, int decimals);

// " 1.00000000000000E+0000". In this order:
//   1. n = width - 8 within 2..18 significant digits.
//   2. The value's DecimalDigits rounded to n.
//   3. "-" or a blank for the sign bit, d0, ".", d1 ... d(n-1).
//   4. "E", the exponent's sign and its four digits; padded to width.
std::string formatExponent(Extended value, int width);

// nullopt when the whole token is not a number of the kind. parseInteger: decimal or
// "$" hexadecimal (32 bits, two's complement), a decimal digit refused once the value
// reaches 2^28. parseReal: the exponent after E is an integer token within -4998..4998;
// a value beyond the Extended range is invalid, one below it a denormal or zero.
//
// parseInteger, in this order:
//   1. An empty token is not a number.
//   2. A sign "+" or "-" may come first, but not alone.
//   3. "$" and at least one hexadecimal digit, a digit refused once the value reaches
//      2^28 (it would need a 33rd bit); bytes left over refuse the token (as 5). The 32
//      bits are the value in two's complement, "-" negating with wrap-around.
//   4. Otherwise the decimal digits, a digit refused once the value reaches 2^28.
//   5. Bytes left over: not a number.
//   6. A decimal value beyond -2147483648..2147483647 is not a number.
std::optional<std::int32_t> parseInteger(std::string_view token);
// The same reading, saying why a token is refused: OutOfRange when it is a whole number
// in form (a sign, "$" or not, and digits of its base only) that is refused in 3, 4 or 6
// for its value, NotANumber for any other refusal. value is 0 when refused.
enum class IntegerRefusal : std::uint8_t { None, NotANumber, OutOfRange };
struct IntegerToken {
  std::int32_t value;
  IntegerRefusal refusal;
};
IntegerToken scanInteger(std::string_view token);
// parseReal, in this order:
//   1. A sign "+" or "-" may come first.
//   2. Then a digit or "."; the integer digits, then optionally "." and fraction digits.
//   3. Optionally "E" or "e" and an integer token (parseInteger) within -4998..4998; any
//      other byte refuses the token.
//   4. The accumulator: for each digit, integer and fraction digits alike, x 10 then +
//      the digit, each step rounded to Extended; then scaled by 10^(exponent - fraction
//      digits) (scaleByPowerOfTen).
//   5. A fault anywhere in 4 refuses the token; otherwise the sign is applied last.
std::optional<Extended> parseReal(std::string_view token);

}  // namespace samples

#endif  // LIB_NUMBER_TEXT_H_
