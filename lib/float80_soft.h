// Placeholder until the software Extended lands.
#ifndef LIB_FLOAT80_SOFT_H_
#define LIB_FLOAT80_SOFT_H_
#include <cstdint>
namespace samples {
class SoftFloat80 {
 public:
  constexpr SoftFloat80() = default;
  static SoftFloat80 fromBits(std::uint16_t signExp, std::uint64_t significand) {
    SoftFloat80 f;
    f.signExp_ = signExp;
    f.significand_ = significand;
    return f;
  }
  static SoftFloat80 fromInt64(std::int64_t v);
  std::uint16_t signExp() const { return signExp_; }
  std::uint64_t significand() const { return significand_; }
  static SoftFloat80 add(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 sub(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 mul(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 div(SoftFloat80 a, SoftFloat80 b);
  static SoftFloat80 sqrt(SoftFloat80 a);
  static SoftFloat80 ln(SoftFloat80 a);

 private:
  std::uint16_t signExp_ = 0;
  std::uint64_t significand_ = 0;
};
}  // namespace samples
#endif
