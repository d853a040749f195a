#include "chisquare/normal_intervals.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/sample_file.h"
#include "lib/sample_summary.h"

namespace samples {

namespace {

// One count more, exact: the counts stay far below 2^39.
void addOne(Real6& count) { count = extendedToReal6(real6ToExtended(count) + Extended(1)); }

// k more, by k additions of 1. From 0, where every count starts, the sums come from a
// table made once by those very additions (any zero, whatever its other bytes, widens
// to the same +0).
void addOnes(Real6& count, int k) {
  if (k == 0) return;
  if (count.bytes[0] == 0) {
    static const std::array<Real6, ChiSquareSampleSize + 1> Sums = [] {
      std::array<Real6, ChiSquareSampleSize + 1> sums{};
      for (std::size_t n = 1; n < sums.size(); ++n) {
        sums[n] = sums[n - 1];
        addOne(sums[n]);
      }
      return sums;
    }();
    count = Sums[static_cast<std::size_t>(k)];
    return;
  }
  for (; k > 0; --k) addOne(count);
}

// An integer in the order of the values: the exponent byte above the 39 fraction bits,
// negated for a negative value; every zero, either sign and whatever its other bytes, is 0.
// Real6 values are normalised, so this order is that of the exact values, the order
// their exact widenings compare in.
std::int64_t orderKey(const Real6& r) {
  const auto& b = r.bytes;
  if (b[0] == 0) return 0;
  const std::int64_t magnitude = (std::int64_t{b[0]} << 39) | (std::int64_t{b[5] & 0x7F} << 32) |
                                 (std::int64_t{b[4]} << 24) | (std::int64_t{b[3]} << 16) |
                                 (std::int64_t{b[2]} << 8) | std::int64_t{b[1]};
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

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
    explainFirstIoError(IoReadPastEnd, "sample file \"" + std::string(SampleH3.name) + "\" holds " +
                                           std::to_string(held) +
                                           " records, and the test reads the first 200: run " +
                                           SampleH3.writtenBy +
                                           " with a sample size of at least 200");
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
  // The rule of the intervals, compared on integer keys with the order of the values
  // instead of 4000 Extended comparisons a sample: the same outcome for any boundaries,
  // sorted or not.
  assert(t.N <= ChiSquareSampleSize && t.K <= IntervalCount);
  std::array<std::int64_t, ChiSquareSampleSize> x{};
  for (std::int16_t j = 1; j <= t.N; ++j) x[j - 1] = orderKey(X[j]);

  std::int64_t low = INT64_MIN;  // interval 1: below G[1] only; every key is above this
  for (std::int16_t i = 1; i <= t.K; ++i) {
    const std::int64_t high = orderKey(t.G[i]);
    int inside = 0;
    // Both tests taken as integers, so the loop has no branch.
    for (std::int16_t j = 0; j < t.N; ++j)
      inside += static_cast<int>(x[j] >= low) & static_cast<int>(x[j] < high);
    addOnes(t.f[i], inside);
    low = high;
  }
}

}  // namespace samples
