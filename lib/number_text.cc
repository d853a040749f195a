#include "lib/number_text.h"

#include <algorithm>
#include <cassert>

namespace samples {

namespace {

constexpr std::uint16_t ExponentBias = 16383;
constexpr int DigitCount = 18;
constexpr int MaxTextLength = 255;  // no text form builds a longer text

// 10^4096 and 10^(8 x 2^j), j = 0..8, each rounded to nearest-even on 64 bits. The
// bits were derived from exact integer powers; number_text_test derives them again.
Extended bigScale() { return Extended::fromBits(0x7525, 0xC46052028A20979B); }

Extended binaryScale(int j) {
  struct Bits {
    std::uint16_t signExp;
    std::uint64_t significand;
  };
  static constexpr Bits Table[9] = {
      {0x4019, 0xBEBC200000000000},  // 10^8
      {0x4034, 0x8E1BC9BF04000000},  // 10^16
      {0x4069, 0x9DC5ADA82B70B59E},  // 10^32
      {0x40D3, 0xC2781F49FFCFA6D5},  // 10^64
      {0x41A8, 0x93BA47C980E98CE0},  // 10^128
      {0x4351, 0xAA7EEBFB9DF9DE8E},  // 10^256
      {0x46A3, 0xE319A0AEA60E91C7},  // 10^512
      {0x4D48, 0xC976758681750C17},  // 10^1024
      {0x5A92, 0x9E8B3B5DC53D5DE5},  // 10^2048
  };
  return Extended::fromBits(Table[j].signExp, Table[j].significand);
}

constexpr int BigScaleExponent = 4096;

// The first failure of a chain of checked operations is the one that counts.
struct Chain {
  ArithmeticFault fault = ArithmeticFault::None;
  Extended take(CheckedExtended c) {
    if (fault == ArithmeticFault::None) fault = c.fault;
    return c.value;
  }
};

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Magnitude digits of v, without leading zeros ("0" for zero).
std::string unsignedDigits(std::uint64_t v) {
  char buffer[20];
  int n = 0;
  do {
    buffer[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::reverse(buffer, buffer + n);
  return std::string(buffer, static_cast<std::size_t>(n));
}

// An integral Extended below 2^64 as an integer, taken from its bits.
std::uint64_t integralBits(Extended y) {
  if (y.exponentField() < ExponentBias) return 0;  // only 0 here: y is integral
  const int e = static_cast<int>(y.exponentField()) - ExponentBias;
  assert(e <= 63);
  return y.significand() >> (63 - e);
}

std::string padLeft(std::string text, int width) {
  const int target = std::min(width, MaxTextLength);
  if (static_cast<int>(text.size()) < target)
    text.insert(0, static_cast<std::size_t>(target) - text.size(), ' ');
  return text;
}

// formatExponent's 3 and 4 (number_text.h) on digits already rounded to n significant
// digits.
std::string exponentText(const DecimalDigits& d, int n) {
  // Built in place: every listing line goes through here, and a string grown byte by
  // byte past its inline room costs more than the digits themselves.
  char text[DigitCount + 8];
  int k = 0;
  text[k++] = d.negative ? '-' : ' ';
  text[k++] = d.digits[0];
  text[k++] = '.';
  for (int i = 1; i < n; ++i) text[k++] = d.digits[i];
  text[k++] = 'E';
  text[k++] = d.exponent >= 0 ? '+' : '-';
  const int magnitude = d.exponent >= 0 ? d.exponent : -d.exponent;
  text[k++] = static_cast<char>('0' + magnitude / 1000 % 10);
  text[k++] = static_cast<char>('0' + magnitude / 100 % 10);
  text[k++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[k++] = static_cast<char>('0' + magnitude % 10);
  return std::string(text, static_cast<std::size_t>(k));
}

// A digit position past d17 reads as '0'.
char digitAt(const DecimalDigits& d, int i) { return i < DigitCount ? d.digits[i] : '0'; }

}  // namespace

CheckedExtended scaleByPowerOfTen(Extended x, int k) {
  Chain chain;
  // 1. One step of 10^4096 brings |k| below 4096, so p below stays in range.
  if (k >= BigScaleExponent) {
    x = chain.take(checkedMul(x, bigScale()));
    k -= BigScaleExponent;
  } else if (k <= -BigScaleExponent) {
    x = chain.take(checkedDiv(x, bigScale()));
    k += BigScaleExponent;
  }
  // 2.
  if (k == 0) return {x, chain.fault};
  // 3. Exact: at most 10^7.
  const std::uint32_t magnitude =
      k > 0 ? static_cast<std::uint32_t>(k) : 0u - static_cast<std::uint32_t>(k);
  std::int32_t small = 1;
  for (std::uint32_t i = 0; i < magnitude % 8; ++i) small *= 10;
  Extended p(small);
  // 4. Bits of k div 8 above bit 8 are not looked at.
  const std::uint32_t eights = magnitude / 8;
  for (int j = 0; j <= 8; ++j) {
    if ((eights >> j) & 1) p = chain.take(checkedMul(p, binaryScale(j)));
  }
  // 5.
  const Extended result = chain.take(k > 0 ? checkedMul(x, p) : checkedDiv(x, p));
  return {result, chain.fault};
}

DecimalDigits decimalDigits(Extended x) {
  DecimalDigits d;
  d.negative = x.signBit();
  // 1.
  if (x.exponentField() == 0) {
    std::fill(std::begin(d.digits), std::end(d.digits), '0');
    d.exponent = 0;
    return d;
  }
  // 2. Floor division toward minus infinity; |E2 x 19728| < 2^29.
  const std::int32_t e2 = static_cast<std::int32_t>(x.exponentField()) - ExponentBias;
  const std::int32_t product = e2 * 19728;
  std::int32_t e = product / 65536;
  if (product % 65536 != 0 && product < 0) --e;
  // 3. Never overflows: |x| x 10^(17 - e) is near 10^17.
  const CheckedExtended scaled = scaleByPowerOfTen(abs(x), 17 - e);
  assert(scaled.fault == ArithmeticFault::None);
  Extended y = scaled.value.roundToIntegral();
  // 4.
  static const Extended Ten(10);
  static const Extended Limit = Extended(1000000000) * Extended(1000000000);  // 10^18
  if (y >= Limit) {
    y = y / Ten;
    ++e;
  }
  // 5. Digits of the integer from its bits; leading zeros fill 18 places.
  std::uint64_t v = integralBits(y.roundToIntegral());
  for (int i = DigitCount - 1; i >= 0; --i) {
    d.digits[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  d.exponent = static_cast<std::int16_t>(e);
  return d;
}

void roundDigits(DecimalDigits& d, int n) {
  if (n >= DigitCount) return;
  if (n < 0) {
    std::fill(std::begin(d.digits), std::end(d.digits), '0');
    return;
  }
  const char dropped = d.digits[n];
  std::fill(d.digits + n, d.digits + DigitCount, '0');
  if (dropped < '5') return;
  int i = n - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {  // carried beyond d0: 10^(e + 1)
    std::fill(std::begin(d.digits), std::end(d.digits), '0');
    d.digits[0] = '1';
    d.exponent = static_cast<std::int16_t>(d.exponent + 1);
  }
}

std::string formatInteger(std::int32_t value, int width) {
  // The magnitude in unsigned arithmetic: -2147483648 has none in 32 signed bits.
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = value < 0 ? 0u - bits : bits;
  std::string text = unsignedDigits(magnitude);
  if (value < 0) text.insert(0, 1, '-');
  return padLeft(std::move(text), width);
}

std::string formatFixed(Extended value, int width, int decimals) {
  // 1.
  const int d = std::clamp(decimals, 0, DigitCount);
  DecimalDigits digits = decimalDigits(value);
  if (digits.exponent >= 36) {
    roundDigits(digits, DigitCount);
    return padLeft(exponentText(digits, DigitCount), width);
  }
  // 2.
  roundDigits(digits, d + digits.exponent + 1);
  // 3.
  const int e = digits.exponent;
  std::string text;
  if (digits.negative) text += '-';
  int next = 0;  // the next digit to show
  if (e >= 0) {
    for (; next <= e; ++next) text += digitAt(digits, next);
  } else {
    text += '0';
  }
  if (d > 0) {
    text += '.';
    int shown = 0;
    if (e < 0) {
      for (; shown < std::min(d, -e - 1); ++shown) text += '0';
    }
    for (; shown < d; ++shown) text += digitAt(digits, next++);
  }
  // 4.
  return padLeft(std::move(text), width);
}

std::string formatExponent(Extended value, int width) {
  // 1.
  const int n = std::clamp(width - 8, 2, DigitCount);
  // 2.
  DecimalDigits digits = decimalDigits(value);
  roundDigits(digits, n);
  // 3, 4.
  return padLeft(exponentText(digits, n), width);
}

IntegerToken scanInteger(std::string_view token) {
  constexpr IntegerToken NotANumber = {0, IntegerRefusal::NotANumber};
  // 1.
  if (token.empty()) return NotANumber;
  std::size_t i = 0;
  // 2.
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    ++i;
    if (i == token.size()) return NotANumber;
  }
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(token[at]); };
  // A digit refused for its value: out of range when digits alone follow, else no number.
  const auto tooLarge = [&](std::size_t at, bool hex) {
    for (; at < token.size(); ++at)
      if (hex ? hexDigitValue(byteAt(at)) < 0 : !isDigit(byteAt(at))) return NotANumber;
    return IntegerToken{0, IntegerRefusal::OutOfRange};
  };
  constexpr std::uint32_t Refusal = std::uint32_t{1} << 28;
  std::uint32_t value = 0;
  if (byteAt(i) == '$') {
    // 3. Two's complement of the 32 bits; "-" negates with wrap-around.
    ++i;
    if (i == token.size() || hexDigitValue(byteAt(i)) < 0) return NotANumber;
    for (; i < token.size() && hexDigitValue(byteAt(i)) >= 0; ++i) {
      if (value >= Refusal) return tooLarge(i, true);  // a 33rd bit
      value = (value << 4) | static_cast<std::uint32_t>(hexDigitValue(byteAt(i)));
    }
    // 5.
    if (i != token.size()) return NotANumber;
    if (negative) value = 0u - value;
    return {static_cast<std::int32_t>(value), IntegerRefusal::None};
  }
  // 4.
  for (; i < token.size() && isDigit(byteAt(i)); ++i) {
    if (value >= Refusal) return tooLarge(i, false);
    value = value * 10 + (byteAt(i) - '0');
  }
  // 5.
  if (i != token.size()) return NotANumber;
  // 6.
  constexpr std::uint32_t Largest = 2147483647u;
  if (negative) {
    if (value > Largest + 1) return tooLarge(i, false);
    return {static_cast<std::int32_t>(0u - value), IntegerRefusal::None};
  }
  if (value > Largest) return tooLarge(i, false);
  return {static_cast<std::int32_t>(value), IntegerRefusal::None};
}

std::optional<std::int32_t> parseInteger(std::string_view token) {
  const IntegerToken t = scanInteger(token);
  if (t.refusal != IntegerRefusal::None) return std::nullopt;
  return t.value;
}

std::optional<Extended> parseReal(std::string_view token) {
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(token[at]); };
  std::size_t i = 0;
  // 1.
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  // 2.
  if (i == token.size() || !(isDigit(byteAt(i)) || byteAt(i) == '.')) return std::nullopt;
  const std::size_t integerBegin = i;
  while (i < token.size() && isDigit(byteAt(i))) ++i;
  const std::string_view integerDigits = token.substr(integerBegin, i - integerBegin);
  std::string_view fractionDigits;
  if (i < token.size() && byteAt(i) == '.') {
    const std::size_t fractionBegin = ++i;
    while (i < token.size() && isDigit(byteAt(i))) ++i;
    fractionDigits = token.substr(fractionBegin, i - fractionBegin);
  }
  // 3.
  std::int32_t exponent = 0;
  if (i < token.size()) {
    if (byteAt(i) != 'E' && byteAt(i) != 'e') return std::nullopt;
    const std::optional<std::int32_t> written = parseInteger(token.substr(i + 1));
    if (!written || *written < -4998 || *written > 4998) return std::nullopt;
    exponent = *written;
  }
  // 4. Each multiplication and addition rounded on its own.
  Chain chain;
  static const Extended Ten(10);
  Extended accumulator;
  for (const std::string_view part : {integerDigits, fractionDigits}) {
    for (const char c : part) {
      accumulator = chain.take(checkedMul(accumulator, Ten));
      accumulator = chain.take(checkedAdd(accumulator, Extended(c - '0')));
    }
  }
  const int adj = exponent - static_cast<int>(fractionDigits.size());
  Extended value = chain.take(scaleByPowerOfTen(accumulator, adj));
  // 5.
  if (chain.fault != ArithmeticFault::None) return std::nullopt;
  if (negative) value = -value;
  return value;
}

}  // namespace samples
