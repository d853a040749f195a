/*
 * Carries a sample from its file to the chart's input. readSample fills and summarizes it,
 * tabulate sorts it into K bins, fitLawToTabulation optionally adds a law's expected frequencies,
 * and chartInputOf gathers the results.
 */
#include "histogram/tabulation.h"

#include <cassert>

#include "histogram/frequency_table.h"

namespace samples {

HistogramSample readSample(SampleFile& file, std::int16_t V1) {
  assert(0 <= V1 && V1 <= MaxSampleSize);
  HistogramSample sample;
  sample.V1 = V1;
  for (std::int16_t i = 1; i <= V1; ++i) file.readRecord(sample.x[i]);
  sample.summary = summarizeSample(sample.x.data(), V1);
  return sample;
}

Tabulation tabulate(const HistogramSample& sample, std::int16_t K) {
  Tabulation t;
  t.K = K;
  t.summary = sample.summary;
  t.BinWidth = binWidth(sample.summary, K);
  fillBinBounds(sample.summary.Min, t.BinWidth, K, t.BinBounds.data());
  // Needs the bounds filled just above, which in turn need the width.
  countBins(sample.x.data(), sample.V1, t.BinBounds.data(), K, t.BinCounts.data());
  // Divides by V1, not by the sum of the counts.
  for (std::int16_t i = 1; i <= K; ++i) t.RelFreq[i] = relativeFrequency(t.BinCounts[i], sample.V1);
  t.MaxRelFreq = maxRelFreq(t.RelFreq.data(), K);
  return t;
}

LawFit fitLawToTabulation(LawFamily family, const Tabulation& t) {
  const FittedLaw law = fitLaw(family, t.summary);
  return {.ExpFreq = expectedFrequencies(law, t.BinBounds.data(), t.K), .legend = lawLegend(law)};
}

// The arrays and the legend are passed by pointer and view, not copied. Without a fit ExpFreq is
// null, and the table writer then omits its third line.
ChartInput chartInputOf(const Tabulation& t, VerticalScale scale, const LawFit* fit) {
  return {.K = t.K,
          .RelFreq = t.RelFreq.data(),
          .MaxRelFreq = t.MaxRelFreq,
          .summary = t.summary,
          .scale = scale,
          .ExpFreq = fit != nullptr ? fit->ExpFreq.data() : nullptr,
          .legend = fit != nullptr ? std::string_view(fit->legend) : std::string_view()};
}

}  // namespace samples
