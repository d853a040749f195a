// The twenty intervals that are equally probable under the normal law with the mean and
// standard deviation of the first 200 values of "h3", and the count of sample values in
// each. Every real is a Real6 and every computed one is rounded where it is stored: the
// boundaries G[i] := Real6(StdDev x Za[i] + Mean), the probabilities a[i] by 19
// successive subtractions of 0.05 (so a[20] is a tiny negative number, not 0).
//
// Interval 1 holds the values below G[1]; interval i (2..20) those with
// G[i-1] <= x < G[i], so a value equal to a boundary goes to the interval above it and
// every value is counted at most once. With StdDev = 0 no value is counted at all.
#ifndef CHISQUARE_NORMAL_INTERVALS_H_
#define CHISQUARE_NORMAL_INTERVALS_H_

#include <array>
#include <cstdint>

#include "lib/real6.h"
#include "lib/sample_summary.h"

namespace samples {

constexpr std::int16_t ChiSquareSampleSize = 200;  // N: never asked for
constexpr std::int16_t IntervalCount = 20;         // K

// X[0] unused: samples are indexed from 1.
using ChiSquareSample = std::array<Real6, ChiSquareSampleSize + 1>;
// [0] unused: intervals are indexed from 1.
using IntervalValues = std::array<Real6, IntervalCount + 1>;

// Everything the report prints, complete before its first line.
struct NormalIntervals {
  std::int16_t N = 0;
  std::int16_t K = 0;
  Real6 F;  // expected count per interval, 10
  Real6 Mean;
  Real6 StdDev;
  IntervalValues a;   // upper-tail probability above Za[i]
  IntervalValues Za;  // standard normal quantiles, a fixed table
  IntervalValues G;   // upper boundary of interval i
  IntervalValues f;   // observed counts, held as reals
};

// Za[1..20]: -1.65 ... 0 ... 1.65 and 99 (standing for plus infinity), each the nearest
// Real6 to its decimal.
IntervalValues zaTable();

// The first 200 records of "h3" into X[1..200], without asking how many the file holds.
// Nothing is checked: a missing file leaves every value 0, a short one repeats the last
// record read; either way ioErrorCode is set and the console goes silent.
void readChiSquareSample(ChiSquareSample& X);

// Stops with 205 when a sum or a boundary is too large for a Real6. In this order:
//   1. N = 200, F = 10, Za from zaTable.
//   2. Mean and StdDev of X[1..200] as summarizeSample gives them (divisor N - 1 = 199;
//      the extremes are not used).
//   3. K = 20; a[1] = 0.95 and G[1] = Real6(StdDev x Za[1] + Mean).
//   4. For i = 2..20: a[i] = Real6(a[i-1] - 0.05), the 0.05 the Extended nearest to it,
//      and G[i] as G[1].
//   5. The counts (countIntervals).
NormalIntervals buildNormalIntervals(const ChiSquareSample& X);
// The same with the summary of X[1..200] already at hand (summarizeSample's own).
NormalIntervals buildNormalIntervals(const ChiSquareSample& X, const SampleSummary& summary);

// The counts f[1..K] of X[1..N] against the boundaries G[1..K] already in t.
void countIntervals(const ChiSquareSample& X, NormalIntervals& t);

}  // namespace samples

#endif  // CHISQUARE_NORMAL_INTERVALS_H_
