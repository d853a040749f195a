// The platform's x87 long double as the raw arithmetic under Extended: IEEE 754
// double extended, round to nearest even, no stops (an overflow gives an infinity, an
// invalid operation a NaN). Extended turns those into stops. The logarithm is not
// here: the x87's own (fyl2x) is not correctly rounded, and Extended has one routine for
// every backend (logarithm.h).
#ifndef LIB_FLOAT80_NATIVE_H_
#define LIB_FLOAT80_NATIVE_H_

#include <cstdint>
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
  static NativeFloat80 fromBits(std::uint16_t signExp, std::uint64_t significand);
  static NativeFloat80 fromInt64(std::int64_t v);  // exact
  std::uint16_t signExp() const;
  std::uint64_t significand() const;

  static NativeFloat80 add(NativeFloat80 a, NativeFloat80 b);
  static NativeFloat80 sub(NativeFloat80 a, NativeFloat80 b);
  static NativeFloat80 mul(NativeFloat80 a, NativeFloat80 b);
  static NativeFloat80 div(NativeFloat80 a, NativeFloat80 b);
  static NativeFloat80 sqrt(NativeFloat80 a);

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
