// parseInteger and parseReal on arbitrary tokens.
// - parseInteger agrees with a reading of the rules written here in 64-bit arithmetic.
// - parseReal accepts exactly the tokens of the grammar (sign, digits, point, E and an
//   integer within -4998..4998) whose value fits the Extended range, and refuses the rest.
// - Where the arithmetic is exact (the digits below 2^64, |power of ten| <= 27) the value
//   is the nearest Extended, computed here with exact integers.
// - A "-" in front negates, a "+" changes nothing, "e" reads as "E".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/number_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using samples::Extended;
using samples_fuzz::BigUint;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> referenceInteger(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  std::uint64_t v = 0;
  if (s[i] == '$') {
    if (++i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      const int d = hexValue(s[i]);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<std::uint64_t>(d);
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i]) || v >= (std::uint64_t{1} << 28)) return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(s[i] - '0');
  }
  if (v > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v)
                                            : static_cast<std::int64_t>(v));
}

// The parts of a real token, or nullopt when the grammar refuses it.
struct RealToken {
  bool negative = false;
  std::string digits;  // integer and fraction digits in order
  int fractionDigits = 0;
  int exponent = 0;
};
std::optional<RealToken> splitReal(std::string_view s) {
  RealToken t;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t.negative = s[i++] == '-';
  bool any = false;
  for (; i < s.size() && isDigit(s[i]); ++i, any = true) t.digits += s[i];
  if (i < s.size() && s[i] == '.') {
    any = true;
    for (++i; i < s.size() && isDigit(s[i]); ++i, ++t.fractionDigits) t.digits += s[i];
  }
  if (!any) return std::nullopt;
  if (i < s.size()) {
    if (s[i] != 'E' && s[i] != 'e') return std::nullopt;
    const std::optional<std::int32_t> e = referenceInteger(s.substr(i + 1));
    if (!e || *e < -4998 || *e > 4998) return std::nullopt;
    t.exponent = *e;
  }
  return t;
}

bool sameBits(const std::optional<Extended>& a, const std::optional<Extended>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->signExp() == b->signExp() && a->significand() == b->significand());
}

void checkReal(std::string_view token) {
  const std::optional<Extended> got = samples::parseReal(token);
  const std::optional<RealToken> t = splitReal(token);
  if (!t) {
    FUZZ_CHECK(!got);
    return;
  }
  const std::size_t first = t->digits.find_first_not_of('0');
  if (first == std::string::npos) {  // all digits 0, or none
    FUZZ_CHECK(got && got->isZero());
    return;
  }
  // |value| lies in [10^L, 10^(L+1)); the Extended range ends near 1.19 x 10^4932.
  const int adjust = t->exponent - t->fractionDigits;
  const int L = static_cast<int>(t->digits.size() - first) - 1 + adjust;
  if (L <= 4931) FUZZ_CHECK(got);
  if (L >= 4933) FUZZ_CHECK(!got);
  if (!got) return;
  FUZZ_CHECK(got->signBit() == t->negative);

  const std::string significant = t->digits.substr(first);
  if (significant.size() > 19 || adjust < -27 || adjust > 27) return;
  std::uint64_t n = 0;
  for (char c : significant) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  BigUint num(n), den(1);
  if (adjust >= 0)
    num.multiply(BigUint::powerOfTen(adjust));
  else
    den = BigUint::powerOfTen(-adjust);
  const samples_fuzz::ExtendedBits want = samples_fuzz::nearestExtended(num, den);
  FUZZ_CHECK(got->exponentField() == want.exponentField);
  FUZZ_CHECK(got->significand() == want.significand);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samples_fuzz::leaveStopsByException();  // nothing here may stop: a stop fails the run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 96) return -1;  // tokens are at most 64 bytes at the console
  const std::string token(reinterpret_cast<const char*>(data), size);

  FUZZ_CHECK(samples::parseInteger(token) == referenceInteger(token));
  checkReal(token);

  if (!token.empty() && token[0] != '+' && token[0] != '-') {
    const std::optional<Extended> plain = samples::parseReal(token);
    const std::optional<Extended> minus = samples::parseReal("-" + token);
    FUZZ_CHECK(sameBits(samples::parseReal("+" + token), plain));
    FUZZ_CHECK(minus.has_value() == plain.has_value());
    if (plain) {
      FUZZ_CHECK(minus->significand() == plain->significand());
      FUZZ_CHECK(minus->signExp() == (plain->signExp() ^ 0x8000));
    }
  }
  std::string upper = token;
  for (char& c : upper)
    if (c == 'e') c = 'E';
  FUZZ_CHECK(sameBits(samples::parseReal(upper), samples::parseReal(token)));
  return 0;
}
