// The platform's x87 long double as the raw arithmetic under Extended: IEEE 754
// double extended, round to nearest even, no stops (an overflow gives an infinity, an
// invalid operation a NaN). Extended turns those into stops. The logarithm is not
// here: the x87's own (fyl2x) is not correctly rounded, and Extended has one routine for
// every backend (logarithm.h).
//
// The operations are inline, so that a value stays in an x87 register from one operation
// to the next: passed to a function, a long double goes through memory, and reading it
// back from a store just made costs more than the operation. Each operation still rounds
// once, to the 64-bit significand (long double arithmetic is never widened or merged
// without -ffast-math, which no build uses).
#ifndef LIB_FLOAT80_NATIVE_H_
#define LIB_FLOAT80_NATIVE_H_

#include <cstdint>
#include <cstring>
#include <limits>

namespace samples {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the native Extended needs the x87 80-bit long double; "
              "configure with -DSAMPLES_SOFT_EXTENDED=ON");

class NativeFloat80 {
 public:
  constexpr NativeFloat80() = default;
  // Sets the x87 control word to round to nearest with a 64-bit significand, whatever
  // the process inherited; once, before the first operation.
  static void prepareArithmetic();
  static NativeFloat80 fromBits(std::uint16_t signExp, std::uint64_t significand) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signExp, 2);
    long double v;
    std::memcpy(&v, raw, sizeof v);
    return fromNative(v);
  }
  static NativeFloat80 fromInt64(std::int64_t v) {  // exact
    return fromNative(static_cast<long double>(v));
  }
  std::uint16_t signExp() const {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &v_, sizeof raw);
    std::uint16_t se;
    std::memcpy(&se, raw + 8, 2);
    return se;
  }
  std::uint64_t significand() const {
    std::uint64_t m;
    std::memcpy(&m, &v_, 8);
    return m;
  }

  // Judged in the register, without the bits: neither an infinity nor a NaN (an
  // unsupported encoding compares unordered, so it is not finite either).
  bool isFinite() const { return __builtin_fabsl(v_) <= std::numeric_limits<long double>::max(); }
  // ±0 only; an encoding the x87 refuses compares unordered, so it is never zero here.
  bool isZeroValue() const { return v_ == 0.0L; }

  static NativeFloat80 add(NativeFloat80 a, NativeFloat80 b) { return fromNative(a.v_ + b.v_); }
  static NativeFloat80 sub(NativeFloat80 a, NativeFloat80 b) { return fromNative(a.v_ - b.v_); }
  static NativeFloat80 mul(NativeFloat80 a, NativeFloat80 b) { return fromNative(a.v_ * b.v_); }
  static NativeFloat80 div(NativeFloat80 a, NativeFloat80 b) { return fromNative(a.v_ / b.v_); }
  static NativeFloat80 sqrt(NativeFloat80 a) { return fromNative(__builtin_sqrtl(a.v_)); }
  // The sign bit flipped or cleared (fchs, fabs): exact on every encoding.
  static NativeFloat80 negate(NativeFloat80 a) { return fromNative(-a.v_); }
  static NativeFloat80 abs(NativeFloat80 a) { return fromNative(__builtin_fabsl(a.v_)); }

  long double native() const { return v_; }
  static NativeFloat80 fromNative(long double v) {
    NativeFloat80 f;
    f.v_ = v;
    return f;
  }

 private:
  long double v_ = 0.0L;
};

}  // namespace samples

#endif  // LIB_FLOAT80_NATIVE_H_
