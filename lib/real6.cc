#include "lib/real6.h"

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

}  // namespace samples
