// The one histogram computation: the sample as read from its file with its summary, and
// its tabulation into K bins (width, bounds, counts, relative frequencies and the
// largest of them), as the program, its chart tool and its benchmark all compute it.
//
// The summary comes with the sample, before the bin count is asked: it stops with 207 for
// V1 = 0 or 1 (sample_summary.h) before that question. The tabulation stops with 200 for
// K = 0 (207 when Max equals Min), at the bin width (binning.h).
#ifndef HISTOGRAM_TABULATION_H_
#define HISTOGRAM_TABULATION_H_

#include <array>
#include <cstdint>
#include <string>

#include "histogram/binning.h"
#include "histogram/chart_layout.h"
#include "histogram/fitted_law.h"
#include "lib/real6.h"
#include "lib/sample_file.h"
#include "lib/sample_summary.h"

namespace samples {

struct HistogramSample {
  std::array<Real6, MaxSampleSize + 1> x{};  // x[1..V1]; [0] unused
  std::int16_t V1 = 0;
  SampleSummary summary{};
};

// V1 records read in order from the current position of the open file (a failed read
// sets ioErrorCode and leaves the value 0), then their summary.
// REQUIRES: 0 <= V1 && V1 <= MaxSampleSize
HistogramSample readSample(SampleFile& file, std::int16_t V1);

// Entry 0 of each array unused; entries 1..K (1..K+1 of the bounds) used.
struct Tabulation {
  std::int16_t K = 0;
  SampleSummary summary{};
  Real6 BinWidth{};
  std::array<Real6, BinArrayLength> BinBounds{};
  std::array<std::int16_t, BinArrayLength> BinCounts{};
  std::array<Real6, BinArrayLength> RelFreq{};  // Real6(BinCounts[i] / V1)
  Real6 MaxRelFreq{};
};

// The bins of the sample, in this order: the width, the bounds as rounded running sums,
// the counts (binning.h), the relative frequencies, then the largest by strict
// comparison (frequency_table.h).
// REQUIRES: 0 <= K && K <= MaxBinCount
Tabulation tabulate(const HistogramSample& sample, std::int16_t K);

// With --fit: the law of the build fitted to the sample, the expected relative frequency
// of each bin and the legend naming the law (fitted_law.h).
struct LawFit {
  std::array<Real6, BinArrayLength> ExpFreq{};  // ExpFreq[1..K]
  std::string legend;
};
LawFit fitLawToTabulation(LawFamily family, const Tabulation& t);

// What the chart draws of a tabulation, and of the fit when there is one.
// REQUIRES: t and fit outlive the chart input.
ChartInput chartInputOf(const Tabulation& t, VerticalScale scale, const LawFit* fit = nullptr);

}  // namespace samples

#endif  // HISTOGRAM_TABULATION_H_
