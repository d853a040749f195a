// The x87 80-bit format in integer arithmetic, as the raw arithmetic under Extended
// where long double is not that format: the same bits as the x87 with precision control
// 64 and round to nearest even. No stops: an overflow gives an infinity, an invalid
// operation the x87 default NaN (C000 0000 0000 0000 with the sign set), and a result
// below the normal range is rounded once, at the precision of the denormals. Encodings
// the x87 refuses (an integer bit of 0 with a non-zero exponent) are invalid operands.
// The logarithm is not here: Extended has one for every backend (logarithm.h).
#ifndef LIB_FLOAT80_SOFT_H_
#define LIB_FLOAT80_SOFT_H_

#include <cstdint>

namespace samples {

class SoftFloat80 {
 public:
  constexpr SoftFloat80() = default;
  static void prepareArithmetic() {}  // no hardware state to set
  static SoftFloat80 fromBits(std::uint16_t signExp, std::uint64_t significand) {
    SoftFloat80 f;
    f.signExp_ = signExp;
    f.significand_ = significand;
    return f;
  }
  static SoftFloat80 fromInt64(std::int64_t v);  // exact
  std::uint16_t signExp() const { return signExp_; }
  std::uint64_t significand() const { return significand_; }

  // Neither an infinity nor a NaN nor an encoding the x87 refuses; the x87 keeps the
  // same judgement in its register.
  bool isFinite() const {
    return (signExp_ & 0x7FFF) != 0x7FFF && ((signExp_ & 0x7FFF) == 0 || (significand_ >> 63) != 0);
  }
  bool isZeroValue() const { return (signExp_ & 0x7FFF) == 0 && significand_ == 0; }
  static SoftFloat80 negate(SoftFloat80 a) {
    return fromBits(static_cast<std::uint16_t>(a.signExp_ ^ 0x8000), a.significand_);
  }
  static SoftFloat80 abs(SoftFloat80 a) {
    return fromBits(static_cast<std::uint16_t>(a.signExp_ & 0x7FFF), a.significand_);
  }

  static SoftFloat80 add(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 sub(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 mul(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 div(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 sqrt(SoftFloat80 a);

 private:
  std::uint16_t signExp_ = 0;
  std::uint64_t significand_ = 0;
};

}  // namespace samples

#endif  // LIB_FLOAT80_SOFT_H_
