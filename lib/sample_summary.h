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
// standard deviation.
SampleSummary summarizeSample(const Real6* x, std::int16_t n);

}  // namespace samples

#endif  // LIB_SAMPLE_SUMMARY_H_
