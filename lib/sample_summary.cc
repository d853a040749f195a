#include "lib/sample_summary.h"

#include <cassert>

#include "lib/extended.h"

namespace samples {

SampleSummary summarizeSample(const Real6* x, std::int16_t n) {
  assert(n >= 0);  // callers refuse negative sizes
  const Extended N(n);

  Real6 S;  // step 1: rounded after each addition, in record order
  for (std::int16_t i = 1; i <= n; ++i)
    S = extendedToReal6(real6ToExtended(S) + real6ToExtended(x[i]));

  SampleSummary r;
  r.Mean = extendedToReal6(real6ToExtended(S) / N);  // step 2: 0/0 stops with 207 for n = 0

  // Step 3: the extremes start from the first value, so that a sample wholly beyond
  // +-9999 reports its own extremes rather than the fixed starting constants.
  r.Min = x[1];
  r.Max = x[1];
  Real6 SumSq;

  const Extended mean = real6ToExtended(r.Mean);
  for (std::int16_t i = 1; i <= n; ++i) {  // step 4
    const Extended xi = real6ToExtended(x[i]);
    if (xi < real6ToExtended(r.Min)) r.Min = x[i];
    if (xi > real6ToExtended(r.Max)) r.Max = x[i];
    const Extended d = xi - mean;
    SumSq = extendedToReal6(real6ToExtended(SumSq) + d * d);
  }

  // Step 5: for n = 1 this is 0/0 and stops with 207.
  r.StdDev = extendedToReal6(sqrt(real6ToExtended(SumSq) / (N - Extended(1))));
  return r;
}

}  // namespace samples
