// Placeholder until the text forms land.
#include "lib/number_text.h"

namespace samples {
DecimalDigits decimalDigits(Extended) { return {}; }
void roundDigits(DecimalDigits&, int) {}
CheckedExtended scaleByPowerOfTen(Extended x, int) { return {x, ArithmeticFault::None}; }
std::string formatInteger(std::int32_t value, int) { return std::to_string(value); }
std::string formatFixed(Extended, int, int) { return "?"; }
std::string formatExponent(Extended, int) { return "?"; }
std::optional<std::int32_t> parseInteger(std::string_view) { return std::nullopt; }
std::optional<Extended> parseReal(std::string_view) { return std::nullopt; }
}  // namespace samples
