// The bins of the histogram: their common width, their bounds as rounded running sums,
// and the count of sample values in each.
//
// The bounds are BinBounds[1] = Min and BinBounds[i] = Real6(BinBounds[i-1] + BinWidth),
// not Min + (i-1) x BinWidth, so the last bound may lie a little above or below Max.
// Bins 1..K-1 are half-open (lower bound in, upper bound out); bin K takes every value
// at or above BinBounds[K], so that each value of the sample is counted exactly once
// whatever the rounding of the last bound.
#ifndef HISTOGRAM_BINNING_H_
#define HISTOGRAM_BINNING_H_

#include <cstdint>

#include "lib/real6.h"
#include "lib/sample_summary.h"

namespace samples {

// The most bins a histogram has: the chart has room for 39 bars.
inline constexpr std::int16_t MaxBinCount = 39;

// BinBounds needs entry K + 1 for K = 39; entry 0 of each array is unused.
inline constexpr int BinArrayLength = MaxBinCount + 2;

// Real6((Max - Min) / K). K = 0 stops with 200, or with 207 when Max equals Min.
Real6 binWidth(const SampleSummary& summary, std::int16_t K);

// BinBounds[1..K+1].
// REQUIRES: 0 <= K && K <= MaxBinCount
void fillBinBounds(Real6 Min, Real6 BinWidth, std::int16_t K, Real6* BinBounds);

// Clears BinCounts[1..40], then counts x[1..V1] into bins 1..K.
// REQUIRES: 1 <= K && K <= MaxBinCount; x[j] >= BinBounds[1] for every j
void countBins(const Real6* x, std::int16_t V1, const Real6* BinBounds, std::int16_t K,
               std::int16_t* BinCounts);

}  // namespace samples

#endif  // HISTOGRAM_BINNING_H_
