/*
 * Draws a seed's sample into a buffer the caller supplies, computes its figures, and turns the two
 * into file bytes, a chart value or key fields. studySeed comes first: sampleFileBytes then reads
 * the filled sample and needs the same law, while statisticValue and keyFields need only the
 * returned figures. Nothing is kept here between calls.
 */
#include "study/study_seed.h"

#include <cmath>
#include <variant>

#include "chisquare/chi_square_law.h"
#include "chisquare/chi_square_report.h"
#include "chisquare/normal_intervals.h"
#include "lib/number_text.h"
#include "lib/sample_summary.h"

namespace samples {

namespace {

std::string trimmed(std::string s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// As the histogram chart writes a summary value; as chisq_normal's closing line a real.
std::string chartForm(Real6 r) { return trimmed(formatFixed(real6ToExtended(r), 7, 3)); }
std::string reportForm(Real6 r) { return trimmed(formatExponent(real6ToExtended(r), 23)); }

}  // namespace

bool hasChiSquare(const StudyLaw& law, std::int16_t size) {
  return law.profile == &NormalProfile && size >= ChiSquareSampleSize;
}

// The sample can be reused from seed to seed: only entries 1 to size are overwritten, so later
// ones may hold older values.
SeedFigures studySeed(const StudyLaw& law, std::int16_t size, std::int32_t SEED,
                      SeedSample& sample) {
  SeedFigures f;
  f.SEED = SEED;
  sample.size = size;
  UniformSource source(SEED);
  if (const auto* real = std::get_if<RealDraw>(&law.profile->draw)) {
    for (std::int16_t i = 1; i <= size; ++i) sample.x[i] = real->draw(source, law.params);
  } else {
    const auto& integer = std::get<IntegerDraw>(law.profile->draw);
    // Integer values are kept twice: k supplies the file records, x lets the summary below work on
    // reals for either kind of law.
    for (std::int16_t i = 1; i <= size; ++i) {
      sample.k[i] = integer.draw(source);
      sample.x[i] = extendedToReal6(Extended(sample.k[i]));  // exact: 0..4
    }
  }
  SampleSummary s{};
  if (size >= 2) {
    s = summarizeSample(sample.x.data(), size);
    f.hasSummary = true;
    f.Mean = s.Mean;
    f.StdDev = s.StdDev;
    f.Min = s.Min;
    f.Max = s.Max;
  }
  // With 500 values, s covers all 500 but X only the first 200, so s can be passed on only when
  // the sizes are equal.
  if (hasChiSquare(law, size)) {
    ChiSquareSample X;
    for (std::int16_t i = 1; i <= ChiSquareSampleSize; ++i) X[i] = sample.x[i];
    // Of 200 values the two programs summarise the same sample: computed once.
    const NormalIntervals t =
        size == ChiSquareSampleSize ? buildNormalIntervals(X, s) : buildNormalIntervals(X);
    f.hasChiSquare = true;
    f.Xcp = t.Mean;
    f.S = t.StdDev;
    f.HiQuard = hiQuardOf(t);
    f.p = chiSquareUpperTail17(real6ToExtended(f.HiQuard));
  }
  return f;
}

std::string sampleFileBytes(const StudyLaw& law, const SeedSample& sample) {
  const bool integers = law.profile->file->record == RecordKind::Integer16;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(sample.size * law.profile->file->recordSize));
  for (std::int16_t i = 1; i <= sample.size; ++i) {
    if (integers) {
      const std::array<std::uint8_t, 2> record = integerRecord(sample.k[i]);
      bytes.append(record.begin(), record.end());
    } else {
      bytes.append(sample.x[i].bytes.begin(), sample.x[i].bytes.end());
    }
  }
  return bytes;
}

double statisticValue(const SeedFigures& f, StudyStatistic s) {
  switch (s) {
    case StudyStatistic::Mean:
      return real6ToDouble(f.Mean);
    case StudyStatistic::StdDev:
      return real6ToDouble(f.StdDev);
    case StudyStatistic::HiQuard:
      return real6ToDouble(f.HiQuard);
    case StudyStatistic::PValue:
      // p is held as Extended, so it is rounded to Real6 first and the chart gets a value of the
      // same precision as the other statistics.
      return real6ToDouble(extendedToReal6(f.p));
    case StudyStatistic::None:
      break;
  }
  return 0;
}

std::string keyHeader(bool chiSquare) {
  return chiSquare ? "seed,mean,sd,min,max,Xcp,S,HiQuard,p" : "seed,mean,sd,min,max";
}

// Fields from count on stay empty strings. chiSquare should agree with hasChiSquare for the
// sample, as f.hasChiSquare is not consulted here.
std::array<std::string, 9> keyFields(const SeedFigures& f, bool chiSquare, int* count) {
  std::array<std::string, 9> fields;
  fields[0] = std::to_string(f.SEED);
  // Without a summary the four fields stay empty but are still counted, so the columns keep their
  // places.
  if (f.hasSummary) {
    fields[1] = chartForm(f.Mean);
    fields[2] = chartForm(f.StdDev);
    fields[3] = chartForm(f.Min);
    fields[4] = chartForm(f.Max);
  }
  *count = 5;
  if (chiSquare) {
    fields[5] = reportForm(f.Xcp);
    fields[6] = reportForm(f.S);
    fields[7] = reportForm(f.HiQuard);
    fields[8] = pValueText(f.p);
    *count = 9;
  }
  return fields;
}

}  // namespace samples
