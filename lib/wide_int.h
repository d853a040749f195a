// 128-bit unsigned integers for the integer arithmetic behind Extended (the software
// backend and the logarithm): exact on every machine. U128 is the compiler's unsigned
// __int128 where it has one; elsewhere (32-bit targets) it is UInt128, two 64-bit limbs
// with the same operators, wrapping modulo 2^128 the same way. UInt128 is defined on
// every target, so that it is tested against the compiler's type where there is one.
#ifndef LIB_WIDE_INT_H_
#define LIB_WIDE_INT_H_

#include <bit>
#include <compare>
#include <cstdint>

namespace samples::wide {

// What the two-limb class divides with: the quotient of (u1 × 2^64 + u0) / v and its
// remainder, REQUIRES u1 < v (so the quotient fits in 64 bits). Long division in 32-bit
// digits after normalising v to bit 63 (Knuth's Algorithm D for a two-digit divisor):
// each quotient digit is estimated from the top digit of v and corrected at most twice.
// On a 32-bit machine every step is then one 64-by-32 division, not a loop over bits.
struct Div64 {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
constexpr Div64 divide128By64(std::uint64_t u1, std::uint64_t u0, std::uint64_t v) {
  constexpr std::uint64_t Base = std::uint64_t{1} << 32;
  constexpr std::uint64_t Digit = Base - 1;
  const int s = std::countl_zero(v);
  v <<= s;
  const std::uint64_t vn1 = v >> 32, vn0 = v & Digit;
  const std::uint64_t un32 = s == 0 ? u1 : (u1 << s) | (u0 >> (64 - s));
  const std::uint64_t un10 = u0 << s;
  const std::uint64_t un1 = un10 >> 32, un0 = un10 & Digit;
  // One quotient digit of (high × 2^32 + next) / v, where high < v.
  auto digit = [&](std::uint64_t high, std::uint64_t next) {
    std::uint64_t q = high / vn1;
    std::uint64_t rhat = high - q * vn1;
    while (q >= Base || q * vn0 > (rhat << 32) + next) {
      --q;
      rhat += vn1;
      if (rhat >= Base) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(un32, un1);
  const std::uint64_t un21 = (un32 << 32) + un1 - q1 * v;  // below v: fits, wrapping
  const std::uint64_t q0 = digit(un21, un0);
  const std::uint64_t rem = (un21 << 32) + un0 - q0 * v;
  return {(q1 << 32) + q0, rem >> s};
}

// The full 128-bit product of two 64-bit numbers, from four 32-by-32 products.
struct Product64 {
  std::uint64_t hi;
  std::uint64_t lo;
};
constexpr Product64 multiply64(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t Digit = 0xFFFFFFFFu;
  const std::uint64_t a1 = a >> 32, a0 = a & Digit, b1 = b >> 32, b0 = b & Digit;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & Digit) + (p10 & Digit);  // below 3 × 2^32
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & Digit)};
}

class UInt128 {
 public:
  constexpr UInt128() = default;
  constexpr UInt128(std::uint64_t v) : hi_(0), lo_(v) {}  // NOLINT: as the builtin converts
  constexpr UInt128(std::uint64_t hi, std::uint64_t lo) : hi_(hi), lo_(lo) {}

  constexpr std::uint64_t hi() const { return hi_; }
  constexpr std::uint64_t lo() const { return lo_; }
  explicit constexpr operator std::uint64_t() const { return lo_; }
  // Rounded to nearest, as the builtin converts (an estimate's starting point).
  explicit constexpr operator double() const {
    if (hi_ == 0) return static_cast<double>(lo_);
    const int s = std::countl_zero(hi_);  // keep the top 64 bits, the rest jammed
    const std::uint64_t top = s == 0 ? hi_ : (hi_ << s) | (lo_ >> (64 - s));
    const bool sticky = (lo_ << s) != 0;
    double d = static_cast<double>(top | (sticky ? 1 : 0));
    for (int i = s; i < 64; ++i) d *= 2;
    return d;
  }

  friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
  friend constexpr std::strong_ordering operator<=>(const UInt128&, const UInt128&) = default;

  friend constexpr UInt128 operator~(UInt128 a) { return {~a.hi_, ~a.lo_}; }
  friend constexpr UInt128 operator|(UInt128 a, UInt128 b) {
    return {a.hi_ | b.hi_, a.lo_ | b.lo_};
  }
  friend constexpr UInt128 operator&(UInt128 a, UInt128 b) {
    return {a.hi_ & b.hi_, a.lo_ & b.lo_};
  }
  friend constexpr UInt128 operator+(UInt128 a, UInt128 b) {
    const std::uint64_t lo = a.lo_ + b.lo_;
    return {a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo};
  }
  friend constexpr UInt128 operator-(UInt128 a, UInt128 b) {
    return {a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_};
  }
  friend constexpr UInt128 operator*(UInt128 a, UInt128 b) {
    const Product64 low = multiply64(a.lo_, b.lo_);
    return {low.hi + a.lo_ * b.hi_ + a.hi_ * b.lo_, low.lo};
  }
  // REQUIRES: 0 <= n < 128, as for the builtin.
  friend constexpr UInt128 operator<<(UInt128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.lo_ << (n - 64), 0};
    return {(a.hi_ << n) | (a.lo_ >> (64 - n)), a.lo_ << n};
  }
  friend constexpr UInt128 operator>>(UInt128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {0, a.hi_ >> (n - 64)};
    return {a.hi_ >> n, (a.lo_ >> n) | (a.hi_ << (64 - n))};
  }

  struct DivMod;
  // REQUIRES: v != 0.
  static constexpr DivMod divMod(UInt128 u, UInt128 v);
  friend constexpr UInt128 operator/(UInt128 a, UInt128 b);
  friend constexpr UInt128 operator%(UInt128 a, UInt128 b);

  constexpr UInt128& operator+=(UInt128 b) { return *this = *this + b; }
  constexpr UInt128& operator-=(UInt128 b) { return *this = *this - b; }
  constexpr UInt128& operator*=(UInt128 b) { return *this = *this * b; }
  constexpr UInt128& operator/=(UInt128 b) { return *this = *this / b; }
  constexpr UInt128& operator%=(UInt128 b) { return *this = *this % b; }
  constexpr UInt128& operator|=(UInt128 b) { return *this = *this | b; }
  constexpr UInt128& operator&=(UInt128 b) { return *this = *this & b; }
  constexpr UInt128& operator<<=(int n) { return *this = *this << n; }
  constexpr UInt128& operator>>=(int n) { return *this = *this >> n; }

 private:
  std::uint64_t hi_ = 0;  // first, so that the defaulted ordering is the numeric one
  std::uint64_t lo_ = 0;
};

struct UInt128::DivMod {
  UInt128 quotient;
  UInt128 remainder;
};

constexpr UInt128::DivMod UInt128::divMod(UInt128 u, UInt128 v) {
  if (v.hi_ == 0) {  // two 128-by-64 steps: the high limb, then the low one
    const Div64 high{u.hi_ / v.lo_, u.hi_ % v.lo_};
    const Div64 low = divide128By64(high.remainder, u.lo_, v.lo_);
    return {{high.quotient, low.quotient}, low.remainder};
  }
  // v ≥ 2^64, so the quotient fits in 64 bits. Estimated from the top 64 bits of v
  // (normalised) against u / 2, the estimate is the quotient or one above it, once
  // lowered by one; one step corrects it (Hacker's Delight, 9-5).
  const int n = std::countl_zero(v.hi_);
  const std::uint64_t v1 = (v << n).hi_;
  const UInt128 u1 = u >> 1;
  const std::uint64_t estimate = divide128By64(u1.hi_, u1.lo_, v1).quotient;
  std::uint64_t q = estimate >> (63 - n);
  if (q != 0) --q;
  UInt128 r = u - UInt128{q} * v;
  if (r >= v) {
    ++q;
    r -= v;
  }
  return {q, r};
}
constexpr UInt128 operator/(UInt128 a, UInt128 b) { return UInt128::divMod(a, b).quotient; }
constexpr UInt128 operator%(UInt128 a, UInt128 b) { return UInt128::divMod(a, b).remainder; }

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 U128;
#else
using U128 = UInt128;
#endif

constexpr U128 make128(std::uint64_t hi, std::uint64_t lo) { return (U128{hi} << 64) | lo; }
constexpr std::uint64_t hi64(U128 v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t lo64(U128 v) { return static_cast<std::uint64_t>(v); }

constexpr int leadingZeros128(U128 v) {
  return hi64(v) != 0 ? std::countl_zero(hi64(v)) : 64 + std::countl_zero(lo64(v));
}

// v >> n with every bit shifted out ORed into bit 0, so rounding still sees them.
constexpr U128 shiftRightJam(U128 v, int n) {
  if (n <= 0) return v;
  if (n >= 128) return v != 0 ? 1 : 0;
  return (v >> n) | (((v << (128 - n)) != 0) ? 1 : 0);
}

// High 128 bits of the 256-bit product a × b, truncated: below the exact value by less
// than 1.
constexpr U128 mulHigh(U128 a, U128 b) {
  const U128 hh = U128{hi64(a)} * hi64(b);
  const U128 hl = U128{hi64(a)} * lo64(b);
  const U128 lh = U128{lo64(a)} * hi64(b);
  const U128 ll = U128{lo64(a)} * lo64(b);
  const U128 mid = (ll >> 64) + lo64(hl) + lo64(lh);
  return hh + (hl >> 64) + (lh >> 64) + (mid >> 64);
}

}  // namespace samples::wide

#endif  // LIB_WIDE_INT_H_
