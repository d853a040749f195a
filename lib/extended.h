// Extended: the 80-bit extended-precision format (sign, 15-bit exponent biased by
// 16383, 64-bit significand with an explicit integer bit) in which all real arithmetic
// runs, rounding to nearest with ties to even.
//
// Every operation checks its own result and stops the run at once (see
// stop.h): 0/0, sqrt of a negative number and ln of a value <= 0 stop with
// 207, a non-zero value divided by zero with 200, a result beyond the range with 205.
// So no infinity or NaN ever reaches a caller. Underflow does not stop: the result is a
// denormal number or zero.
//
// The bits come from a backend: the platform's long double where it is the x87 format,
// or a software implementation (SAMPLES_SOFT_EXTENDED) that gives the same bits. +, -,
// *, / and sqrt are the IEEE operations, correctly rounded, on both. ln is not the
// x87's fyl2x (off by an ulp for about 2 % of operands) but one routine for every
// backend (logarithm.h), correctly rounded too. The integer conversions are exact (and
// ratio one correctly rounded division); comparisons, truncation and rounding to
// integral are exact integer code here. So every operation gives the same bits on
// every machine.
#ifndef LIB_EXTENDED_H_
#define LIB_EXTENDED_H_

#include <cstdint>

#if SAMPLES_SOFT_EXTENDED
#include "lib/float80_soft.h"
#else
#include "lib/float80_native.h"
#endif

namespace samples {

#if SAMPLES_SOFT_EXTENDED
using Float80 = SoftFloat80;
#else
using Float80 = NativeFloat80;
#endif

enum class ArithmeticFault : std::uint8_t { None, InvalidOperation, DivisionByZero, Overflow };

class Extended {
 public:
  constexpr Extended() = default;                                     // +0
  explicit Extended(std::int32_t v) : rep_(Float80::fromInt64(v)) {}  // exact
  static Extended fromInt64(std::int64_t v) {                         // nearest (exact below 2^64)
    return fromRep(Float80::fromInt64(v));
  }
  static Extended fromBits(std::uint16_t signExp, std::uint64_t significand) {
    return fromRep(Float80::fromBits(signExp, significand));
  }
  // The nearest Extended to num / den: one rounding, as a decimal constant is stored.
  static Extended ratio(std::int64_t num, std::int64_t den);

  std::uint16_t signExp() const { return rep_.signExp(); }
  std::uint64_t significand() const { return rep_.significand(); }
  std::uint16_t exponentField() const { return rep_.signExp() & 0x7FFF; }
  bool signBit() const { return (rep_.signExp() & 0x8000) != 0; }
  bool isZero() const { return significand() == 0; }

  // To nearest integral value, ties to even; never stops.
  Extended roundToIntegral() const;
  // Cut toward zero; a value outside the signed 32-bit range gives -2147483648.
  std::int32_t truncToInt32() const;

  Float80 rep() const { return rep_; }
  static Extended fromRep(Float80 r) {
    Extended e;
    e.rep_ = r;
    return e;
  }

 private:
  Float80 rep_{};
};

// The outcome of an operation before the stop: for code that must not stop on a
// failure (the number reader turns an overflow into an invalid token).
struct CheckedExtended {
  Extended value;
  ArithmeticFault fault;
};

inline Extended operator+(Extended a, Extended b);
inline Extended operator-(Extended a, Extended b);
inline Extended operator*(Extended a, Extended b);
inline Extended operator/(Extended a, Extended b);
inline Extended operator-(Extended a);  // exact sign change
inline Extended abs(Extended a);
inline Extended sqrt(Extended a);
Extended ln(Extended a);  // natural logarithm, correctly rounded; stops 207 for a <= 0

// Puts the backend's hardware in the mode the operations assume (the x87 control word);
// the start of every program calls it once before any arithmetic.
void prepareExtendedArithmetic();

// Numeric comparisons: -0 equals +0.
inline bool operator==(Extended a, Extended b);
inline bool operator<(Extended a, Extended b);
inline bool operator!=(Extended a, Extended b) { return !(a == b); }
inline bool operator>(Extended a, Extended b) { return b < a; }
inline bool operator<=(Extended a, Extended b) { return !(b < a); }
inline bool operator>=(Extended a, Extended b) { return !(a < b); }

// The same operations without the stop.
inline CheckedExtended checkedAdd(Extended a, Extended b);
inline CheckedExtended checkedSub(Extended a, Extended b);
inline CheckedExtended checkedMul(Extended a, Extended b);
inline CheckedExtended checkedDiv(Extended a, Extended b);
inline CheckedExtended checkedSqrt(Extended a);
CheckedExtended checkedLn(Extended a);

// The operations are inline (float80_native.h says why): the backend judges the result
// where it holds it (the native one in the x87 register), and only what follows a
// failure is out of line.
namespace extended_detail {
// REQUIRES: r is not finite. InvalidOperation for a NaN, Overflow for an infinity.
ArithmeticFault faultOf(Float80 r);
// The division and the root that the quick tests below refused, judged in full.
CheckedExtended judgedDivision(Extended a, Extended b);
CheckedExtended judgedRoot(Extended a);
// The one place that turns a fault into a stop number. REQUIRES: a fault.
[[noreturn]] void stopFor(ArithmeticFault fault);

inline CheckedExtended judged(Float80 r) {
  if (r.isFinite()) [[likely]]
    return {Extended::fromRep(r), ArithmeticFault::None};
  return {Extended::fromRep(r), faultOf(r)};
}
inline Extended valueOrStop(CheckedExtended c) {
  if (c.fault != ArithmeticFault::None) [[unlikely]]
    stopFor(c.fault);
  return c.value;
}
}  // namespace extended_detail

inline CheckedExtended checkedAdd(Extended a, Extended b) {
  return extended_detail::judged(Float80::add(a.rep(), b.rep()));
}
inline CheckedExtended checkedSub(Extended a, Extended b) {
  return extended_detail::judged(Float80::sub(a.rep(), b.rep()));
}
inline CheckedExtended checkedMul(Extended a, Extended b) {
  return extended_detail::judged(Float80::mul(a.rep(), b.rep()));
}
// The fault is decided on the operands and the result, never on the processor's flags,
// so an optimiser that moves the division cannot change it. A zero divisor, or a
// result that is not finite, goes to the full judgement.
inline CheckedExtended checkedDiv(Extended a, Extended b) {
  if (b.rep().isZeroValue()) [[unlikely]]
    return extended_detail::judgedDivision(a, b);
  const Float80 r = Float80::div(a.rep(), b.rep());
  if (!r.isFinite()) [[unlikely]]
    return extended_detail::judgedDivision(a, b);
  return {Extended::fromRep(r), ArithmeticFault::None};
}
inline CheckedExtended checkedSqrt(Extended a) {
  const Float80 r = Float80::sqrt(a.rep());
  if (!r.isFinite()) [[unlikely]]
    return extended_detail::judgedRoot(a);
  return {Extended::fromRep(r), ArithmeticFault::None};
}

inline Extended operator+(Extended a, Extended b) {
  return extended_detail::valueOrStop(checkedAdd(a, b));
}
inline Extended operator-(Extended a, Extended b) {
  return extended_detail::valueOrStop(checkedSub(a, b));
}
inline Extended operator*(Extended a, Extended b) {
  return extended_detail::valueOrStop(checkedMul(a, b));
}
inline Extended operator/(Extended a, Extended b) {
  return extended_detail::valueOrStop(checkedDiv(a, b));
}
inline Extended sqrt(Extended a) { return extended_detail::valueOrStop(checkedSqrt(a)); }
inline Extended operator-(Extended a) { return Extended::fromRep(Float80::negate(a.rep())); }
inline Extended abs(Extended a) { return Extended::fromRep(Float80::abs(a.rep())); }

inline bool operator==(Extended a, Extended b) {
  if (a.isZero() && b.isZero()) return true;
  return a.signExp() == b.signExp() && a.significand() == b.significand();
}

inline bool operator<(Extended a, Extended b) {
  if (a.isZero() && b.isZero()) return false;
  if (a.signBit() != b.signBit()) return a.signBit();
  // Magnitude order of two canonical encodings: exponent field first, then significand.
  const auto magnitudeLess = [](Extended x, Extended y) {
    if (x.exponentField() != y.exponentField()) return x.exponentField() < y.exponentField();
    return x.significand() < y.significand();
  };
  return a.signBit() ? magnitudeLess(b, a) : magnitudeLess(a, b);
}

}  // namespace samples

#endif  // LIB_EXTENDED_H_
