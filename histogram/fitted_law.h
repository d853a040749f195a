// The law a histogram's sample file was drawn from, fitted to the sample, and the
// probability it gives each bin, for --fit: "h3" normal with the sample's Mean and StdDev,
// "h" uniform on (0, 1), "h1" uniform on [Min, Max], "h2" exponential with the sample's
// Mean.
//
// Every probability is computed from the suite's Extended operations only (+, -, x, /,
// sqrt, ln) in a fixed order, so the processor's Extended and the software one, on every
// machine, give the same bits. Nothing here stops: a law that cannot spread (StdDev 0,
// Min = Max, Mean 0) puts all its mass on one point, and a value below the Extended range
// is 0.
#ifndef HISTOGRAM_FITTED_LAW_H_
#define HISTOGRAM_FITTED_LAW_H_

#include <array>
#include <cstdint>
#include <string>

#include "histogram/binning.h"
#include "lib/extended.h"
#include "lib/real6.h"
#include "lib/sample_summary.h"

namespace samples {

enum class LawFamily : std::uint8_t { Normal, UnitUniform, RangeUniform, Exponential };

struct FittedLaw {
  LawFamily family;
  Real6 first;   // Normal: the mean; uniform: the low end; exponential: the mean
  Real6 second;  // Normal: the standard deviation; uniform: the high end; else unused
};

FittedLaw fitLaw(LawFamily family, const SampleSummary& summary);

// The probability of [low, high] under the law (low <= high); for a law on one point c,
// 1 when low <= c < high, else 0.
Extended lawProbability(const FittedLaw& law, Extended low, Extended high);

// ExpFreq[i] = Real6(probability of [BinBounds[i], BinBounds[i+1]]) for i = 1..K, but as
// the bins count the sample (binning.h): bin 1 takes the law below BinBounds[2] and bin K
// the law at or above BinBounds[K] (one bin, all of it), so that the column sums to 1.
// A law on one point gives 1 to the bin that would count that point and 0 elsewhere.
// REQUIRES: 1 <= K && K <= MaxBinCount
std::array<Real6, BinArrayLength> expectedFrequencies(const FittedLaw& law, const Real6* BinBounds,
                                                      std::int16_t K);

// The chart's legend line in the run's language (histogram_texts.h): the law, the generator's
// for "h" and fitted for the others, and the figures it was fitted with in the fixed form
// with 3 decimals.
std::string lawLegend(const FittedLaw& law);

}  // namespace samples

#endif  // HISTOGRAM_FITTED_LAW_H_
