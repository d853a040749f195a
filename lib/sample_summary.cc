/*
 * Makes two passes over the sample, since the squared deviations need the finished mean;
 * arithmetic runs in Extended and results are stored as Real6.
 */
#include "lib/sample_summary.h"

#include <cassert>

#include "lib/extended.h"

namespace samples {

SampleSummary summarizeSample(const Real6* x, std::int16_t n) {
  assert(n >= 0);  // callers refuse negative sizes
  const Extended N(n);

  // 1.
  Real6 S;
  for (std::int16_t i = 1; i <= n; ++i)
    S = extendedToReal6(real6ToExtended(S) + real6ToExtended(x[i]));

  // The division below precedes the reads of x[1], so an empty sample ends before touching it.
  SampleSummary r;
  // 2. 0/0 stops with 207 for n = 0.
  r.Mean = extendedToReal6(real6ToExtended(S) / N);

  // 3.
  r.Min = x[1];
  r.Max = x[1];
  Real6 SumSq;

  // Deviations are taken from the mean as rounded to Real6, not from the unrounded quotient.
  const Extended mean = real6ToExtended(r.Mean);
  // 4.
  for (std::int16_t i = 1; i <= n; ++i) {
    const Extended xi = real6ToExtended(x[i]);
    if (xi < real6ToExtended(r.Min)) r.Min = x[i];
    if (xi > real6ToExtended(r.Max)) r.Max = x[i];
    const Extended d = xi - mean;
    SumSq = extendedToReal6(real6ToExtended(SumSq) + d * d);
  }

  // 5. For n = 1 this is 0/0 and stops with 207.
  r.StdDev = extendedToReal6(sqrt(real6ToExtended(SumSq) / (N - Extended(1))));
  return r;
}

}  // namespace samples
