/*
 * Turns the sample's Min and Max into a width, the width into bounds and the bounds into counts,
 * in that order, computing in Extended and rounding each stored width or bound to Real6.
 */
#include "histogram/binning.h"

#include <cassert>

#include "lib/extended.h"

namespace samples {

Real6 binWidth(const SampleSummary& summary, std::int16_t K) {
  return extendedToReal6((real6ToExtended(summary.Max) - real6ToExtended(summary.Min)) /
                         Extended(K));
}

void fillBinBounds(Real6 Min, Real6 BinWidth, std::int16_t K, Real6* BinBounds) {
  assert(0 <= K && K <= MaxBinCount);
  const Extended width = real6ToExtended(BinWidth);
  BinBounds[1] = Min;
  // K = 0 skips the loop and leaves only BinBounds[1].
  for (std::int16_t i = 2; i <= K + 1; ++i)
    BinBounds[i] = extendedToReal6(real6ToExtended(BinBounds[i - 1]) + width);
}

void countBins(const Real6* x, std::int16_t V1, const Real6* BinBounds, std::int16_t K,
               std::int16_t* BinCounts) {
  assert(1 <= K && K <= MaxBinCount);
  for (int i = 1; i < BinArrayLength; ++i) BinCounts[i] = 0;
  // Bins outside, values inside, as the table is read: bin by bin.
  for (std::int16_t i = 1; i <= K; ++i) {
    const Extended low = real6ToExtended(BinBounds[i]);
    const Extended high = real6ToExtended(BinBounds[i + 1]);
    const bool last = i == K;
    for (std::int16_t j = 1; j <= V1; ++j) {
      const Extended v = real6ToExtended(x[j]);
      // With 1 2 3 4 and K = 2 the bounds are 1, 2.5, 4: the value 4 fails v < high and counts
      // only through last.
      if (v >= low && (last || v < high)) ++BinCounts[i];
    }
  }
}

}  // namespace samples
