// The summary of a sample shared by the histogram and chi-square programs: Mean,
// StdDev (divisor N - 1), Min and Max, with a rounding to Real6 at every stored step.
#ifndef LIB_SAMPLE_SUMMARY_H_
#define LIB_SAMPLE_SUMMARY_H_

#include <cstdint>

#include "lib/real6.h"

namespace samples {

struct SampleSummary {
  Real6 Mean;
  Real6 StdDev;
  Real6 Min;
  Real6 Max;
};

// x[1..n] in record order; x[0] unused. n = 0 stops with 207 at the mean, n = 1 at the
// standard deviation. In this order, each stored value rounded to Real6:
//   1. S, the sum of x[1..n], rounded after each addition, in record order.
//   2. Mean = S / n.
//   3. Min and Max start from x[1], so that a sample wholly beyond +-9999 reports its
//      own extremes rather than fixed starting constants.
//   4. For each x[i] in order: Min and Max by strict comparison, and SumSq, the sum of
//      (x[i] - Mean)^2, rounded after each addition (the square itself is not).
//   5. StdDev = sqrt(SumSq / (n - 1)).
SampleSummary summarizeSample(const Real6* x, std::int16_t n);

}  // namespace samples

#endif  // LIB_SAMPLE_SUMMARY_H_
