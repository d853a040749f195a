#include "chisquare/normal_intervals.h"

#include <array>
#include <cassert>
#include <string>

#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/sample_file.h"
#include "lib/sample_summary.h"

namespace samples {

namespace {

// One count more, exact: the counts stay far below 2^39.
void addOne(Real6& count) { count = extendedToReal6(real6ToExtended(count) + Extended(1)); }

}  // namespace

IntervalValues zaTable() {
  // Quantiles to two decimals of the upper tails 0.95, 0.90, ..., 0.05; the table is
  // symmetric about Za[10] = 0.
  static constexpr std::int32_t Hundredths[IntervalCount + 1] = {
      0,  -165, -128, -104, -84, -67, -52, -39, -25, -13, 0,
      13, 25,   39,   52,   67,  84,  104, 128, 165, 9900};  // [0] unused; 99 for +infinity
  IntervalValues Za;
  for (std::int16_t i = 1; i <= IntervalCount; ++i) Za[i] = real6Constant(Hundredths[i], 100);
  return Za;
}

void readChiSquareSample(ChiSquareSample& X) {
  SampleFile file;
  file.bind(SampleH3);
  file.openForReading();
  // A record read past the end leaves the value as it was, so a missing value repeats
  // the last one read (or 0 when nothing could be read).
  Real6 last{};
  const std::int32_t held = file.isOpen() ? file.recordCount() : 0;  // for the message only
  for (std::int16_t i = 1; i <= ChiSquareSampleSize; ++i) {
    file.readRecord(last);
    X[i] = last;
  }
  if (held < ChiSquareSampleSize) {
    explainFirstIoError(IoReadPastEnd,
                        "sample file \"" + std::string(SampleH3.name) + "\" holds " +
                            std::to_string(held) + " records, and the test reads the first 200: run " +
                            SampleH3.writtenBy + " with a sample size of at least 200");
  }
  file.close();
}

NormalIntervals buildNormalIntervals(const ChiSquareSample& X) {
  return buildNormalIntervals(X, summarizeSample(X.data(), ChiSquareSampleSize));
}

NormalIntervals buildNormalIntervals(const ChiSquareSample& X, const SampleSummary& summary) {
  NormalIntervals t;
  // 1.
  t.N = ChiSquareSampleSize;
  t.F = real6Constant(10, 1);
  t.Za = zaTable();

  // 2.
  t.Mean = summary.Mean;
  t.StdDev = summary.StdDev;

  // 3. a, f and G start at 0.
  t.K = IntervalCount;
  const Extended mean = real6ToExtended(t.Mean);
  const Extended stdDev = real6ToExtended(t.StdDev);
  const Extended Step = Extended::ratio(5, 100);  // the Extended nearest to 0.05

  t.a[1] = real6Constant(95, 100);
  t.G[1] = extendedToReal6(stdDev * real6ToExtended(t.Za[1]) + mean);
  // 4.
  for (std::int16_t i = 2; i <= t.K; ++i) {
    t.a[i] = extendedToReal6(real6ToExtended(t.a[i - 1]) - Step);
    t.G[i] = extendedToReal6(stdDev * real6ToExtended(t.Za[i]) + mean);
  }

  // 5.
  countIntervals(X, t);
  return t;
}

void countIntervals(const ChiSquareSample& X, NormalIntervals& t) {
  // Each value widened once, not once per interval: the widening is exact, so the
  // comparisons are the same.
  assert(t.N <= ChiSquareSampleSize);
  std::array<Extended, ChiSquareSampleSize + 1> x;  // [0] unused
  for (std::int16_t j = 1; j <= t.N; ++j) x[j] = real6ToExtended(X[j]);

  const Extended first = real6ToExtended(t.G[1]);
  for (std::int16_t j = 1; j <= t.N; ++j)  // interval 1: below G[1] only
    if (x[j] < first) addOne(t.f[1]);

  for (std::int16_t i = 2; i <= t.K; ++i) {
    const Extended low = real6ToExtended(t.G[i - 1]);
    const Extended high = real6ToExtended(t.G[i]);
    for (std::int16_t j = 1; j <= t.N; ++j)
      if (x[j] >= low && x[j] < high) addOne(t.f[i]);
  }
}

}  // namespace samples
