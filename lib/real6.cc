#include "lib/real6.h"

#include <algorithm>
#include <cmath>

#include "lib/stop.h"

namespace samples {

namespace {
constexpr int Real6ToExtendedBias = 16254;  // 16383 - 129
constexpr std::uint64_t Bit39 = std::uint64_t{1} << 39;
}  // namespace

bool operator==(const Real6& a, const Real6& b) { return a.bytes == b.bytes; }

Extended real6ToExtended(Real6 r) {
  const auto& b = r.bytes;
  if (b[0] == 0) return Extended();
  std::uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  fraction &= Bit39 - 1;
  const std::uint16_t sign = (b[5] & 0x80) ? 0x8000 : 0;
  const std::uint16_t signExp = static_cast<std::uint16_t>(sign | (b[0] + Real6ToExtendedBias));
  return Extended::fromBits(signExp, (std::uint64_t{1} << 63) | (fraction << 24));
}

namespace {

// The rounding itself, for both entries below; false when the value is too large.
inline bool nearestReal6(Extended x, Real6& r) {
  // 1.
  int e = static_cast<int>(x.exponentField()) - Real6ToExtendedBias;
  // 2.
  r = Real6{};
  if (e <= 0) return true;
  // 3.
  if (e >= 256) return false;
  // 4. Bits 22..0 are not looked at.
  const std::uint64_t m = x.significand();
  std::uint64_t k = m >> 24;
  if ((m >> 23) & 1) ++k;
  // 5.
  if (k == (std::uint64_t{1} << 40)) {
    k = Bit39;
    ++e;
    if (e == 256) return false;
  }
  // 6.
  r.bytes[0] = static_cast<std::uint8_t>(e);
  std::uint64_t fraction = (k - Bit39) & (Bit39 - 1);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  if (x.signBit()) r.bytes[5] |= 0x80;
  return true;
}

}  // namespace

std::optional<Real6> tryExtendedToReal6(Extended x) {
  Real6 r;
  if (!nearestReal6(x, r)) return std::nullopt;
  return r;
}

Real6 extendedToReal6(Extended x) {
  Real6 r;
  if (!nearestReal6(x, r)) stopWithError(StopCode::Overflow);
  return r;
}

Real6 real6Constant(std::int32_t num, std::int32_t den) {
  return extendedToReal6(Extended::ratio(num, den));
}

double real6ToDouble(Real6 r) {
  const int e = r.bytes[0];
  if (e == 0) return 0;
  std::uint64_t fraction = 0;
  for (int k = 5; k >= 1; --k) fraction = fraction << 8 | r.bytes[k];
  const bool negative = (fraction >> 39) & 1;
  fraction &= (std::uint64_t{1} << 39) - 1;
  const double v = std::ldexp(static_cast<double>(fraction | std::uint64_t{1} << 39), e - 129 - 39);
  return negative ? -v : v;
}

Extended doubleToExtended(double x) {
  if (x == 0) return Extended();
  int e = 0;
  const double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= |m| < 1
  Extended v = Extended::fromInt64(static_cast<std::int64_t>(std::ldexp(m, 53)));  // exact
  for (int k = e - 53; k > 0; k -= std::min(k, 30)) v = v * Extended(1 << std::min(k, 30));
  for (int k = 53 - e; k > 0; k -= std::min(k, 30)) v = v / Extended(1 << std::min(k, 30));
  return v;
}

double extendedToDouble(Extended x) {
  if (x.isZero()) return 0;
  const std::uint64_t m = x.significand();  // x = m 2^(field - 16383 - 63)
  std::uint64_t q = m >> 11;
  const std::uint64_t rest = m & 0x7FF;
  if (rest > 0x400 || (rest == 0x400 && (q & 1) != 0)) ++q;  // 2^53 at most: still exact
  const double d = std::ldexp(static_cast<double>(q), x.exponentField() - 16383 - 52);
  return x.signBit() ? -d : d;
}

Real6 doubleToReal6(double x) { return extendedToReal6(doubleToExtended(x)); }

}  // namespace samples
