/*
 * Implements the parts of Extended that work on its raw bits or have to name a fault: telling
 * faults apart, stopping the run for one, rounding, truncation and the logarithm. The checked
 * functions return a value paired with a fault; ln passes that pair to valueOrStop. The bit work
 * relies on the 80-bit format, a sign and 15-bit exponent beside a 64-bit significand whose top
 * bit is the integer bit.
 */
#include "lib/extended.h"

#include <cassert>

#include "lib/logarithm.h"
#include "lib/stop.h"

namespace samples {

namespace {

constexpr std::uint16_t ExponentMask = 0x7FFF;
constexpr std::uint16_t ExponentBias = 16383;

bool isNegativeNonZero(Extended a) { return a.signBit() && !a.isZero(); }

}  // namespace

namespace extended_detail {

// Meant for results that are not finite: whatever is no NaN is called an overflow. The shift drops
// the integer bit, the only significand bit set in an infinity.
ArithmeticFault faultOf(Float80 r) {
  const bool nan = (r.signExp() & ExponentMask) == ExponentMask && (r.significand() << 1) != 0;
  return nan ? ArithmeticFault::InvalidOperation : ArithmeticFault::Overflow;
}

CheckedExtended judgedDivision(Extended a, Extended b) {
  // Zero divisors are sorted out first, because the infinity from 1/0 would be reported by faultOf
  // as an overflow.
  if (b.isZero()) {
    return {Extended(), a.isZero() ? ArithmeticFault::InvalidOperation  // 0/0 has no value
                                   : ArithmeticFault::DivisionByZero};
  }
  return judged(Float80::div(a.rep(), b.rep()));
}

CheckedExtended judgedRoot(Extended a) {
  // Negative zero passes this test and goes on to the square root.
  if (isNegativeNonZero(a)) return {Extended(), ArithmeticFault::InvalidOperation};
  return judged(Float80::sqrt(a.rep()));
}

void stopFor(ArithmeticFault fault) {
  assert(fault != ArithmeticFault::None);
  // The cases have no break because stopWithError does not return.
  switch (fault) {
    case ArithmeticFault::InvalidOperation:
      stopWithError(StopCode::InvalidOperation);
    case ArithmeticFault::DivisionByZero:
      stopWithError(StopCode::DivisionByZero);
    case ArithmeticFault::None:
    case ArithmeticFault::Overflow:
      break;
  }
  stopWithError(StopCode::Overflow);
}

}  // namespace extended_detail

using extended_detail::judged;
using extended_detail::valueOrStop;

Extended Extended::ratio(std::int64_t num, std::int64_t den) {
  return Extended::fromInt64(num) / Extended::fromInt64(den);
}

// Rounds to the nearest whole number, ties to even. For 2.5, whole is 2 and rest equals half, so
// it stays 2; 3.5 has the odd whole 3 and becomes 4.
Extended Extended::roundToIntegral() const {
  if (isZero()) return *this;
  const int e = static_cast<int>(exponentField()) - ExponentBias;
  const std::uint16_t sign = signExp() & 0x8000;
  if (e >= 63) return *this;             // no fraction bits (also infinities and NaNs)
  if (e < -1) return fromBits(sign, 0);  // below 0.5
  if (e == -1) {                         // [0.5, 1): exactly 0.5 goes to the even 0
    if (significand() == (std::uint64_t{1} << 63)) return fromBits(sign, 0);
    return fromBits(static_cast<std::uint16_t>(sign | ExponentBias), std::uint64_t{1} << 63);
  }
  // Here e is 0 to 62, so fractionBits is 1 to 63 and every shift below is defined.
  const int fractionBits = 63 - e;
  const std::uint64_t m = significand();
  const std::uint64_t whole = m >> fractionBits;
  const std::uint64_t rest = m & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
  const bool up = rest > half || (rest == half && (whole & 1) != 0);
  // whole < 2^(e+1) <= 2^63, so the sum fits; reaching 2^(e+1) carries into a new
  // leading bit.
  const std::uint64_t rounded = whole + (up ? 1 : 0);
  // 3.5 comes here: e is 1 and 4 >> 2 is not 0, so the exponent goes up by one and the significand
  // becomes a lone top bit.
  if ((rounded >> (e + 1)) != 0) {
    return fromBits(static_cast<std::uint16_t>(signExp() + 1), std::uint64_t{1} << 63);
  }
  return fromBits(signExp(), rounded << fractionBits);
}

// Cuts towards zero, so -2.7 gives -2. INT32_MIN stands for out of range and is also the result
// for -2147483648 itself.
std::int32_t Extended::truncToInt32() const {
  constexpr std::int32_t OutOfRange = INT32_MIN;
  if (isZero()) return 0;
  const int e = static_cast<int>(exponentField()) - ExponentBias;
  if (e < 0) return 0;
  // Infinities and NaNs leave here too, as their exponent field gives e = 16384.
  if (e > 31) return OutOfRange;
  const std::uint64_t magnitude = significand() >> (63 - e);
  if (signBit()) {
    if (magnitude > (std::uint64_t{1} << 31)) return OutOfRange;
    // Negated in 64 bits, since a magnitude of 2^31 does not fit in an int32.
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > static_cast<std::uint64_t>(INT32_MAX)) return OutOfRange;
  return static_cast<std::int32_t>(magnitude);
}

CheckedExtended checkedLn(Extended a) {
  if (a.isZero() || a.signBit()) return {Extended(), ArithmeticFault::InvalidOperation};
  if (a.exponentField() == ExponentMask) return judged(a.rep());  // ln +inf = +inf; NaN
  // An unnormal (integer bit clear, exponent field not 0) is refused as the x87 does.
  if (a.exponentField() != 0 && (a.significand() >> 63) == 0)
    return {Extended(), ArithmeticFault::InvalidOperation};
  const Float80Bits r = lnCorrectlyRounded({a.signExp(), a.significand()});
  // No overflow is possible: the logarithm of a finite positive Extended stays within about 11400
  // of zero.
  return {Extended::fromBits(r.signExp, r.significand), ArithmeticFault::None};
}

Extended ln(Extended a) { return valueOrStop(checkedLn(a)); }

void prepareExtendedArithmetic() { Float80::prepareArithmetic(); }

}  // namespace samples
