#include "generators/draws.h"

#include <bit>

namespace samples {

namespace {

// The running sum of drawNormal, S := Real6(S + u) twelve times, is done in whole
// numbers: the same bits as widening, adding in Extended and storing through
// extendedToReal6, at a fraction of the cost (the twelve steps are most of a gen_normal
// run). Why: every u is a whole number of units of 2^-32 below 1 (uniform_source.h), so
// every partial sum is one below 12 x 2^32 < 2^36. Such a sum has at most 36 significant
// bits: the Extended addition is exact, and so is the store to a Real6 (40 bits), which
// rounds nothing. S is therefore always the plain sum of the scaled values.
//
// The Real6 of scaled x 2^-32, for 0 < scaled < 2^40.
Real6 real6FromScaled(std::uint64_t scaled) {
  const int leading = 63 - std::countl_zero(scaled);
  // value = k x 2^(leading - 39 - 32), k in [2^39, 2^40); exponent byte leading - 32 + 129.
  const std::uint64_t k = scaled << (39 - leading);
  Real6 r;
  r.bytes[0] = static_cast<std::uint8_t>(leading + 97);
  std::uint64_t fraction = k & ((std::uint64_t{1} << 39) - 1);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  return r;
}

}  // namespace

Real6 drawUniform(UniformSource& source, Real6 LowLimit, Real6 HighLimit) {
  const Extended u = real6ToExtended(source.next());
  const Extended low = real6ToExtended(LowLimit);
  const Extended d = real6ToExtended(HighLimit) - low;
  const Extended p = d * u;
  return extendedToReal6(low + p);
}

Real6 drawExponential(UniformSource& source, Real6 LawMean) {
  const Extended n = -real6ToExtended(LawMean);
  const Extended u = real6ToExtended(source.next());
  const Extended l = ln(u);  // u > 0: the source never gives 0
  return extendedToReal6(n * l);
}

Real6 drawNormal(UniformSource& source, Real6 LawMean, Real6 LawStdDev) {
  std::uint64_t S = 0;  // the Real6 variable S, times 2^32: exact (see real6FromScaled)
  for (int k = 0; k < 12; ++k) S += source.nextScaled();
  const Extended t = real6ToExtended(real6FromScaled(S)) - Extended(6);
  const Extended p = real6ToExtended(LawStdDev) * t;
  return extendedToReal6(p + real6ToExtended(LawMean));
}

std::int16_t drawDiscrete(UniformSource& source) {
  // Cumulative thresholds of p = 0.32, 0.40, 0.21, 0.04, 0.03, tested in this order.
  static const Extended thresholds[4] = {Extended::ratio(32, 100), Extended::ratio(72, 100),
                                         Extended::ratio(93, 100), Extended::ratio(97, 100)};
  const Extended u = real6ToExtended(source.next());
  for (std::int16_t k = 0; k < 4; ++k)
    if (u <= thresholds[k]) return k;
  return 4;
}

}  // namespace samples
