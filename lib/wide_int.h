// 128-bit unsigned integers for the integer arithmetic behind Extended (the software
// backend and the logarithm): exact on every machine with a compiler that has
// unsigned __int128.
#ifndef LIB_WIDE_INT_H_
#define LIB_WIDE_INT_H_

#include <bit>
#include <cstdint>

#ifndef __SIZEOF_INT128__
#error "the integer arithmetic of Extended needs a compiler with unsigned __int128"
#endif

namespace samples::wide {

__extension__ typedef unsigned __int128 U128;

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
