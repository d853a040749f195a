#include "generators/draws.h"

namespace samples {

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
  Real6 S{};
  for (int k = 0; k < 12; ++k) {
    const Extended u = real6ToExtended(source.next());
    S = extendedToReal6(real6ToExtended(S) + u);  // S is a Real6 variable
  }
  const Extended t = real6ToExtended(S) - Extended(6);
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
