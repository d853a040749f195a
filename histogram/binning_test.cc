#include "histogram/binning.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lib/extended.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::r6;
constexpr std::int64_t Big = std::int64_t{1} << 40;  // here a Real6 steps by 2

struct Binned {
  Real6 BinWidth;
  std::array<Real6, BinArrayLength> BinBounds{};
  std::array<std::int16_t, BinArrayLength> BinCounts{};
};

// x[0] unused. Min and Max as the summary gives them.
Binned bin(const std::vector<Real6>& x, Real6 Min, Real6 Max, std::int16_t K) {
  Binned b;
  b.BinWidth = binWidth({Real6{}, Real6{}, Min, Max}, K);
  fillBinBounds(Min, b.BinWidth, K, b.BinBounds.data());
  b.BinCounts.fill(-7);  // counting must clear all 40 entries
  countBins(x.data(), static_cast<std::int16_t>(x.size() - 1), b.BinBounds.data(), K,
            b.BinCounts.data());
  return b;
}

TEST(Binning, BoundsAndCounts) {
  struct Case {
    const char* name;
    std::vector<Real6> x;  // [0] unused
    Real6 Min, Max;
    std::int16_t K;
    Real6 width;
    std::vector<Real6> bounds;         // [1..K+1]
    std::vector<std::int16_t> counts;  // [1..K]
  };
  const Real6 half = real6Constant(1, 2);
  const Case Cases[] = {
      // The maximum lies on the last bound and belongs to bin K.
      {"1 2 3 4, K 2",
       {{}, r6(1), r6(2), r6(3), r6(4)},
       r6(1),
       r6(4),
       2,
       real6Constant(3, 2),
       {r6(1), real6Constant(5, 2), r6(4)},
       {2, 2}},
      // Lower bounds belong to their bin; several values equal to the maximum all count.
      {"0 0.5 1 1 1, K 2",
       {{}, r6(0), half, r6(1), r6(1), r6(1)},
       r6(0),
       r6(1),
       2,
       half,
       {r6(0), half, r6(1)},
       {1, 4}},
      // Width 0: every bound is Min, every value goes to bin K, none is invented.
      {"constant, K 3",
       {{}, r6(5), r6(5), r6(5)},
       r6(5),
       r6(5),
       3,
       Real6{},
       {r6(5), r6(5), r6(5), r6(5)},
       {0, 0, 3}},
      // Width 1.5 near 2^40: the running sums round to +2, +4, +6, +8, so the last bound
      // lies above Max = 2^40 + 6; Min + 4 x 1.5 would give 2^40 + 6. No value is
      // added to the last bin.
      {"last bound above Max",
       {{}, r6(Big), r6(Big + 6)},
       r6(Big),
       r6(Big + 6),
       4,
       real6Constant(3, 2),
       {r6(Big), r6(Big + 2), r6(Big + 4), r6(Big + 6), r6(Big + 8)},
       {1, 0, 0, 1}},
      // Width 2/3 near 2^40: each sum rounds back to 2^40, so every bound is Min and the
      // last one lies below Max; both values land in bin K.
      {"last bound below Max",
       {{}, r6(Big), r6(Big + 2)},
       r6(Big),
       r6(Big + 2),
       3,
       real6Constant(2, 3),
       {r6(Big), r6(Big), r6(Big), r6(Big)},
       {0, 0, 2}},
  };
  for (const Case& c : Cases) {
    const Binned b = bin(c.x, c.Min, c.Max, c.K);
    EXPECT_EQ(c.width, b.BinWidth) << c.name;
    for (int i = 1; i <= c.K + 1; ++i)
      EXPECT_EQ(c.bounds[i - 1], b.BinBounds[i]) << c.name << " " << i;
    for (int i = 1; i <= c.K; ++i) EXPECT_EQ(c.counts[i - 1], b.BinCounts[i]) << c.name << " " << i;
    for (int i = c.K + 1; i < BinArrayLength; ++i)
      EXPECT_EQ(0, b.BinCounts[i]) << c.name << " " << i;
  }
}

TEST(Binning, ThirtyNineBinsUseBoundForty) {
  std::vector<Real6> x = {{}};
  for (int v = 0; v < 39; ++v) x.push_back(r6(v));
  x.push_back(r6(39));
  const Binned b = bin(x, r6(0), r6(39), MaxBinCount);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(r6(i - 1), b.BinBounds[i]) << i;
  for (int i = 1; i <= 38; ++i) EXPECT_EQ(1, b.BinCounts[i]) << i;
  EXPECT_EQ(2, b.BinCounts[39]);  // 38 and 39
}

TEST(BinningDeathTest, NoBinsStop) {
  // (Max - Min) / 0: 200 for a spread sample, 0/0 and so 207 when Max equals Min.
  EXPECT_EXIT(binWidth({Real6{}, Real6{}, r6(1), r6(4)}, 0), testing::ExitedWithCode(200), "");
  EXPECT_EXIT(binWidth({Real6{}, Real6{}, r6(4), r6(4)}, 0), testing::ExitedWithCode(207), "");
}

}  // namespace
}  // namespace samples
