#include "lib/sample_summary.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::r6;

// x[0] unused, as the programs keep their samples.
std::vector<Real6> sample(std::initializer_list<Real6> values) {
  std::vector<Real6> x(1);
  x.insert(x.end(), values);
  return x;
}

SampleSummary summarize(const std::vector<Real6>& x) {
  return summarizeSample(x.data(), static_cast<std::int16_t>(x.size() - 1));
}

TEST(SummarizeSample, SmallSamples) {
  struct Case {
    const char* name;
    std::vector<Real6> x;
    SampleSummary expected;  // Mean, StdDev, Min, Max
  };
  const Case Cases[] = {
      // Mean 2.5, SumSq 2.25 + 0.25 + 0.25 + 2.25 = 5, StdDev sqrt(5/3).
      {"1 2 3 4",
       sample({r6(1), r6(2), r6(3), r6(4)}),
       {real6Constant(5, 2), r6(sqrt(Extended::ratio(5, 3))), r6(1), r6(4)}},
      // Mean 2, SumSq 2, StdDev sqrt(2).
      {"1 3", sample({r6(1), r6(3)}), {r6(2), r6(sqrt(Extended(2))), r6(1), r6(3)}},
      // Sums of 2.5 stay exact: StdDev is exactly 0.
      {"constant",
       sample({real6Constant(5, 2), real6Constant(5, 2), real6Constant(5, 2)}),
       {real6Constant(5, 2), Real6{}, real6Constant(5, 2), real6Constant(5, 2)}},
      // Order of the extremes does not matter; the first value is neither.
      {"3 -1 7", sample({r6(3), r6(-1), r6(7)}), {r6(3), r6(4), r6(-1), r6(7)}},
  };
  for (const Case& c : Cases) {
    const SampleSummary s = summarize(c.x);
    EXPECT_EQ(c.expected.Mean, s.Mean) << c.name;
    EXPECT_EQ(c.expected.StdDev, s.StdDev) << c.name;
    EXPECT_EQ(c.expected.Min, s.Min) << c.name;
    EXPECT_EQ(c.expected.Max, s.Max) << c.name;
  }
}

TEST(SummarizeSample, ExtremesStartFromTheFirstValue) {
  // With fixed starting values of 9999 and -9999 these would report Min 9999 and
  // Max -9999, values that are not in the sample.
  const SampleSummary above = summarize(sample({r6(20000), r6(10000), r6(30000)}));
  EXPECT_EQ(r6(10000), above.Min);
  EXPECT_EQ(r6(30000), above.Max);
  const SampleSummary below = summarize(sample({r6(-20000), r6(-10000), r6(-30000)}));
  EXPECT_EQ(r6(-30000), below.Min);
  EXPECT_EQ(r6(-10000), below.Max);
  const SampleSummary at = summarize(sample({r6(9999), r6(9999)}));
  EXPECT_EQ(r6(9999), at.Min);
  EXPECT_EQ(r6(9999), at.Max);
}

TEST(SummarizeSample, ExtremesAreCopiedByteForByte) {
  // A zero exponent byte makes the value 0 whatever the other bytes hold; the extremes
  // are moved, not recomputed, so they keep those bytes.
  const Real6 oddZero{{0x00, 0x12, 0x34, 0x56, 0x78, 0x1A}};
  const SampleSummary s = summarize(sample({r6(1), oddZero, r6(2)}));
  EXPECT_EQ(oddZero, s.Min);
  EXPECT_EQ(r6(2), s.Max);
}

TEST(SummarizeSample, SumIsRoundedAfterEachAdditionInRecordOrder) {
  // Near 2^40 a Real6 steps by 2. 2^40 + 0.75 rounds back to 2^40, so the big value
  // first swallows both 0.75; the small ones first make 1.5, and 2^40 + 1.5 rounds to
  // 2^40 + 2. An exact sum would give the second mean for both orders.
  const Real6 big = extendedToReal6(Extended::fromInt64(std::int64_t{1} << 40));
  const Real6 small = real6Constant(3, 4);
  EXPECT_EQ(extendedToReal6(Extended::ratio(std::int64_t{1} << 40, 3)),
            summarize(sample({big, small, small})).Mean);
  EXPECT_EQ(extendedToReal6(Extended::ratio((std::int64_t{1} << 40) + 2, 3)),
            summarize(sample({small, small, big})).Mean);
}

TEST(SummarizeSampleDeathTest, TooFewValuesStopWith207) {
  const std::vector<Real6> one = sample({r6(5)});
  // 0/0 at the mean for no value, at the standard deviation for one.
  EXPECT_EXIT(summarizeSample(one.data(), 0), testing::ExitedWithCode(207), "");
  EXPECT_EXIT(summarizeSample(one.data(), 1), testing::ExitedWithCode(207), "");
}

}  // namespace
}  // namespace samples
