// formatExponent and formatFixed on every value a Real6 can hold (any six bytes), and
// the Real6 conversions on the way.
// - Real6 -> Extended -> Real6 gives the same bytes when the exponent byte is not 0,
//   six zero bytes when it is.
// - The 18 digits of DecimalDigits lie within one unit of the last digit of the exact
//   value, judged with exact integers, and d0 is not '0' for a value that is not zero.
// - An E-format text has its layout (sign place, digit, point, digits, E, sign, four
//   digits, padding) and, with 14 or more digits, reads back to the same Real6 (with
//   14, 2^-128 reads as a value just below it, which the store makes zero).
// - Each text lies within half a unit of its last digit of the exact value (besides the
//   error of the 18 digits), and a fixed text shows the digits of the E-format rounded
//   to the same number of digits.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lib/number_text.h"
#include "lib/real6.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using samples::Extended;
using samples::Real6;
using samples_fuzz::BigUint;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// The digits of a decimal text with no leading or trailing zeros, and the power of ten
// of the first of them; "" for zero. `all` holds the digits, the point after the first
// `pointAfter` of them.
struct Normalized {
  std::string digits;
  int exponent = 0;
  bool operator==(const Normalized&) const = default;
};
Normalized normalize(const std::string& all, int pointAfter) {
  Normalized n;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return n;
  const std::size_t last = all.find_last_not_of('0');
  n.digits = all.substr(first, last - first + 1);
  n.exponent = pointAfter - 1 - static_cast<int>(first);
  return n;
}

struct ExponentText {
  bool negative;
  std::string digits;
  int exponent;
};
// The parts of an E-format text of n digits, or nullopt when its layout is wrong.
std::optional<ExponentText> splitExponentText(std::string_view s, int n) {
  if (s.size() < static_cast<std::size_t>(n + 8)) return std::nullopt;
  const std::size_t pad = s.size() - static_cast<std::size_t>(n + 8);
  for (std::size_t i = 0; i < pad; ++i)
    if (s[i] != ' ') return std::nullopt;
  s.remove_prefix(pad);
  ExponentText t;
  if (s[0] != ' ' && s[0] != '-') return std::nullopt;
  t.negative = s[0] == '-';
  if (!isDigit(s[1]) || s[2] != '.') return std::nullopt;
  t.digits += s[1];
  for (int i = 0; i < n - 1; ++i) {
    if (!isDigit(s[3 + i])) return std::nullopt;
    t.digits += s[3 + i];
  }
  std::string_view e = s.substr(static_cast<std::size_t>(n + 2));
  if (e.size() != 6 || e[0] != 'E' || (e[1] != '+' && e[1] != '-')) return std::nullopt;
  int v = 0;
  for (int i = 2; i < 6; ++i) {
    if (!isDigit(e[i])) return std::nullopt;
    v = v * 10 + (e[i] - '0');
  }
  t.exponent = e[1] == '-' ? -v : v;
  return t;
}

Real6 canonical(const Real6& r) { return r.bytes[0] == 0 ? Real6{} : r; }

// |value| of a Real6 whose exponent byte is not 0: m x 2^q.
struct Binary {
  std::uint64_t m;
  int q;
};
Binary binaryOf(const Real6& r) {
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = fraction * 256 + r.bytes[i];
  return {(std::uint64_t{1} << 39) | (fraction & ((std::uint64_t{1} << 39) - 1)),
          r.bytes[0] - 129 - 39};
}

BigUint fromDecimal(std::string_view digits) {
  BigUint v;
  for (char c : digits) v.multiply(10).add(BigUint(static_cast<std::uint64_t>(c - '0')));
  return v;
}

// Whether |y x 10^p - |r|| <= the sum of c x 10^k over the terms, in exact integers:
// every side is multiplied by 10^L x 2^Q, large enough to leave no fraction.
struct Term {
  std::uint32_t c;
  int k;
};
bool within(BigUint y, int p, const Real6& r, std::initializer_list<Term> terms) {
  const Binary b = binaryOf(r);
  int lowest = p;
  for (const Term& t : terms) lowest = t.k < lowest ? t.k : lowest;
  const int L = lowest < 0 ? -lowest : 0, Q = b.q < 0 ? -b.q : 0;
  y.multiply(BigUint::powerOfTen(p + L)).shiftLeft(Q);
  BigUint x(b.m);
  x.shiftLeft(b.q + Q).multiply(BigUint::powerOfTen(L));
  BigUint tolerance;
  for (const Term& t : terms)
    tolerance.add(BigUint(t.c).multiply(BigUint::powerOfTen(t.k + L)).shiftLeft(Q));
  const bool above = compare(y, x) >= 0;
  BigUint difference = above ? y : x;
  difference.subtract(above ? x : y);
  return compare(difference, tolerance) <= 0;
}

void checkDecimalDigits(const Real6& r, const Extended& x) {
  const samples::DecimalDigits d = samples::decimalDigits(x);
  FUZZ_CHECK(d.negative == x.signBit());
  if (r.bytes[0] == 0) {
    FUZZ_CHECK(d.exponent == 0);
    for (char c : d.digits) FUZZ_CHECK(c == '0');
    return;
  }
  FUZZ_CHECK(d.digits[0] != '0');
  for (char c : d.digits) FUZZ_CHECK(isDigit(c));
  // Within one unit of d17.
  FUZZ_CHECK(within(fromDecimal(std::string_view(d.digits, 18)), d.exponent - 17, r,
                    {{1, d.exponent - 17}}));
}

void checkExponentForm(const Real6& r, const Extended& x, int width) {
  const int n = width - 8 < 2 ? 2 : (width - 8 > 18 ? 18 : width - 8);
  const std::string text = samples::formatExponent(x, width);
  FUZZ_CHECK(text.size() == static_cast<std::size_t>(width > n + 8 ? width : n + 8));
  const std::optional<ExponentText> t = splitExponentText(text, n);
  FUZZ_CHECK(t.has_value());
  FUZZ_CHECK(t->negative == x.signBit());
  FUZZ_CHECK((t->digits[0] == '0') == (r.bytes[0] == 0));
  // Within half a unit of the last digit shown, besides the error of the 18 digits.
  const int e = samples::decimalDigits(x).exponent;
  if (r.bytes[0] != 0)
    FUZZ_CHECK(within(fromDecimal(t->digits), t->exponent - n + 1, r, {{5, e - n}, {1, e - 17}}));
  if (n >= 14) {
    const std::optional<Extended> back = samples::parseReal(trimLeft(text));
    FUZZ_CHECK(back.has_value());
    const Real6 stored = samples::extendedToReal6(*back);
    const bool smallest = r.bytes[0] == 1 && (r.bytes[5] & 0x7F) == 0 && r.bytes[4] == 0 &&
                          r.bytes[3] == 0 && r.bytes[2] == 0 && r.bytes[1] == 0;
    FUZZ_CHECK(stored == canonical(r) || (n == 14 && smallest && stored == Real6{}));
  }
}

void checkFixedForm(const Real6& r, const Extended& x, int width, int decimals) {
  const std::string text = samples::formatFixed(x, width, decimals);
  FUZZ_CHECK(text.size() >= static_cast<std::size_t>(width < 0 ? 0 : width));
  const int e = samples::decimalDigits(x).exponent;
  const int d = decimals > 18 ? 18 : (decimals < 0 ? 0 : decimals);
  if (e >= 36) {  // too wide: the E-format with 18 digits
    FUZZ_CHECK(trimLeft(text) == trimLeft(samples::formatExponent(x, 26)));
    return;
  }
  std::string_view s = trimLeft(text);
  FUZZ_CHECK(!s.empty());
  const bool negative = s[0] == '-';
  FUZZ_CHECK(negative == x.signBit());
  if (negative) s.remove_prefix(1);
  std::string all;
  int pointAfter = -1;
  for (char c : s) {
    if (c == '.') {
      FUZZ_CHECK(pointAfter < 0);
      pointAfter = static_cast<int>(all.size());
      continue;
    }
    FUZZ_CHECK(isDigit(c));
    all += c;
  }
  if (pointAfter < 0) pointAfter = static_cast<int>(all.size());
  FUZZ_CHECK(static_cast<int>(all.size()) - pointAfter == d);
  FUZZ_CHECK(pointAfter >= 1 && (pointAfter == 1 || all[0] != '0'));
  if (r.bytes[0] == 0) {
    FUZZ_CHECK(all.find_first_not_of('0') == std::string::npos);
  } else {  // within half a unit of the last decimal, besides the error of the 18 digits
    FUZZ_CHECK(within(fromDecimal(all), -d, r, {{5, -d - 1}, {1, e - 17}}));
  }
  // The same digits as the E-format rounded to d + e + 1 significant digits.
  const int n = d + e + 1;
  if (n < 2 || n > 18) return;
  const std::optional<ExponentText> t = splitExponentText(samples::formatExponent(x, n + 8), n);
  FUZZ_CHECK(t.has_value());
  FUZZ_CHECK(normalize(all, pointAfter) == normalize(t->digits, t->exponent + 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samples_fuzz::leaveStopsByException();  // no Real6 value may stop on the way
  return 0;
}

// Bytes 0..5: the Real6; byte 6: a width; byte 7: a number of decimals.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6 || size > 8) return -1;
  Real6 r;
  std::memcpy(r.bytes.data(), data, 6);
  const int width = size > 6 ? data[6] % 40 : 23;
  const int decimals = size > 7 ? data[7] % 24 : 2;

  const Extended x = samples::real6ToExtended(r);
  FUZZ_CHECK(samples::extendedToReal6(x) == canonical(r));
  checkDecimalDigits(r, x);
  checkExponentForm(r, x, width);
  checkExponentForm(r, x, 23);
  checkExponentForm(r, x, 22);  // 14 digits, the fewest that tell every Real6 apart
  checkFixedForm(r, x, width, decimals);
  return 0;
}
