// One seed of a class study: the very sample a generator draws for that SEED and those
// answers, and what the suite's programs compute from it. The sample is drawn by the
// generators' own draw operations, the summary is summarizeSample's (as the histogram
// programs take it), and for the normal law with at least 200 values the chi-square
// figures are chisq_normal's own, from the first 200 values.
//
// The figures are written with the digits the programs print: the summary as the
// histogram chart writes it (fixed form, 3 decimals), Xcp, S and HiQuard as
// chisq_normal's closing line does (the E-format of width 23), the leading blanks left
// out, and the p-value as chisq_normal --explain writes it (pValueText). A sample of one value has
// no standard deviation: the histogram programs stop with 207 there, and its summary fields are
// empty.
#ifndef STUDY_STUDY_SEED_H_
#define STUDY_STUDY_SEED_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "generators/profiles.h"
#include "generators/uniform_source.h"
#include "lib/real6.h"
#include "lib/sample_file.h"

namespace samples {

enum class StudyStatistic : std::uint8_t { None, Mean, StdDev, HiQuard, PValue };

// The statistics --of takes, by the words of its command line, in the order the help and
// the page list them.
struct StatisticWord {
  std::string_view word;
  StudyStatistic statistic;
};
inline constexpr StatisticWord StudyStatistics[] = {{"mean", StudyStatistic::Mean},
                                                    {"sd", StudyStatistic::StdDev},
                                                    {"hiquard", StudyStatistic::HiQuard},
                                                    {"p", StudyStatistic::PValue}};

// A generator's law with its parameters, as its profile draws it.
struct StudyLaw {
  const GeneratorProfile* profile = &NormalProfile;
  Real6 params[MaxLawParameters] = {};  // in the order of the generator's prompts
};

// The chi-square figures exist for the normal law from 200 values on.
bool hasChiSquare(const StudyLaw& law, std::int16_t size);

// The figures of one seed; the Real6 values are what the programs keep.
struct SeedFigures {
  std::int32_t SEED = 0;
  bool hasSummary = false;  // size >= 2
  Real6 Mean, StdDev, Min, Max;
  bool hasChiSquare = false;
  Real6 Xcp, S, HiQuard;
  Extended p;  // the upper tail of HiQuard under the chi-square law of 17 degrees
};

// The sample of one seed as its file holds it: size records of the law's record size.
struct SeedSample {
  std::int16_t size = 0;
  std::array<Real6, MaxSampleSize + 1> x{};         // x[0] unused; the reals
  std::array<std::int16_t, MaxSampleSize + 1> k{};  // k[0] unused; gen_discrete's values
};

// Draws the sample of SEED (into sample) and computes its figures. Stops as the programs
// would (205) only for parameters that the command line refuses.
// REQUIRES: 1 <= size && size <= MaxSampleSize
SeedFigures studySeed(const StudyLaw& law, std::int16_t size, std::int32_t SEED,
                      SeedSample& sample);

// The bytes of the sample file the generator writes for this sample.
std::string sampleFileBytes(const StudyLaw& law, const SeedSample& sample);

// The statistic of the chart, exactly as a double (real6ToDouble).
double statisticValue(const SeedFigures& f, StudyStatistic s);

// The key's header and one row, without a line end: "seed,mean,sd,min,max[,Xcp,S,HiQuard,p]".
std::string keyHeader(bool chiSquare);
// The row's fields in the header's order (SEED as an integer).
std::array<std::string, 9> keyFields(const SeedFigures& f, bool chiSquare, int* count);

}  // namespace samples

#endif  // STUDY_STUDY_SEED_H_
