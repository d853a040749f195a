// The natural logarithm under Extended: correctly rounded, to nearest with ties to even,
// for every positive finite operand, in integer arithmetic only. Integer operations are
// exact everywhere, so the processor's Extended and the software one give the same bits,
// and so does any machine. (The result is never halfway nor exact except ln 1 = +0: the
// logarithm of any other rational number is irrational.)
//
// A 128-bit fixed-point evaluation with a proven error bound decides the rounding for all
// but about one operand in 2^29. When the bound does not decide it, the logarithm is
// evaluated again at 192 bits, then 448, then 960, each with its own bound, until the
// rounding is certain. Operands that the x87 refuses, zero, negative values, infinities
// and NaNs are Extended's business (stops 207 and 205): not handled here.
#ifndef LIB_LOGARITHM_H_
#define LIB_LOGARITHM_H_

#include <cstdint>

#include "lib/wide_int.h"

namespace samples {

struct Float80Bits {
  std::uint16_t signExp;
  std::uint64_t significand;
};

// REQUIRES: x > 0 and finite; a non-zero exponent field has the integer bit set.
// Denormal and pseudo-denormal operands are taken at their value.
Float80Bits lnCorrectlyRounded(Float80Bits x);

// The fast evaluation, for tests of its bound: ln x = ±sig × 2^(exp − 16383 − 127),
// sig with bit 127 set, within errorBound units of sig's last bit of the exact value.
struct LnEstimate {
  bool negative;
  int exp;
  wide::U128 sig;
  std::uint64_t errorBound;
};
// REQUIRES: as lnCorrectlyRounded, and x != 1.
LnEstimate lnEstimate(Float80Bits x);

// The slow evaluation alone (what lnCorrectlyRounded falls back to), for tests.
Float80Bits lnBySlowPath(Float80Bits x);

}  // namespace samples

#endif  // LIB_LOGARITHM_H_
