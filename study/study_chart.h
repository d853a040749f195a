// The law of a statistic over the seeds of a study: the histogram of its values in the
// suite's chart, with the density that theory gives drawn over the bars, and a few lines
// of text under it (the seeds, the statistic's mean and standard deviation against the
// theory's, and for HiQuard the share of seeds beyond each critical value).
//
// The values are kept as doubles (8 bytes a seed, converted exactly from the Real6 the
// programs keep); the bins, the curve and the text are computed in seed order, so the
// chart is the same for any number of threads. The densities are plain double
// arithmetic: they only place pixels and print a few rounded digits.
#ifndef STUDY_STUDY_CHART_H_
#define STUDY_STUDY_CHART_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "histogram/chart_layout.h"
#include "lib/real6.h"
#include "lib/sample_summary.h"
#include "screen/framebuffer.h"
#include "study/study_options.h"

namespace samples {

Extended doubleToExtended(double x);  // exact

// The theory's law of the statistic for samples of `size` values of `law`: its density
// and its mean and standard deviation; nullopt where the course gives none (sd of a law
// other than the normal one).
struct TheoryLaw {
  StudyStatistic statistic;
  double location = 0;  // mean: the law's mean; sd: the law's SD
  double scale = 0;     // mean: SD / sqrt(N)
  int degrees = 0;      // sd: N - 1; hiquard: 17
  double density(double x) const;
  double mean() const;
  double stdDev() const;
};
std::optional<TheoryLaw> theoryLaw(StudyStatistic s, const StudyLaw& law, std::int16_t size);

// The chi-square law's density with k degrees of freedom.
double chiSquareDensity(double x, int k);

// The statistic's name as the chart's text writes it.
const char* statisticName(StudyStatistic s);

// The histogram of the values as the suite's chart takes it, and what is drawn over it.
struct StudyChart {
  std::int16_t K = 0;
  std::array<Real6, MaxBinCount + 1> RelFreq{};  // [0] unused
  Real6 MaxRelFreq;
  SampleSummary summary;  // of the statistic's values: its box and its extremes
  double low = 0, width = 0;  // bin i covers low + (i - 1) width .. low + i width
  std::optional<TheoryLaw> theory;
  std::vector<std::string> lines;  // the text under the chart

  ChartInput input() const;
};

// REQUIRES: !values.empty(); 1 <= bins && bins <= MaxBinCount
StudyChart buildStudyChart(const std::vector<double>& values, StudyStatistic s,
                           const StudyLaw& law, std::int16_t size, std::int16_t bins);

// The density curve over the bars and the text lines, after the chart's own items (in
// the chart's layout for the frame's size).
void drawStudyOverlay(const StudyChart& chart, Framebuffer& frame);

// The whole chart into a framebuffer of its own (for the PNG picture and the tests).
void drawStudyChart(const StudyChart& chart, Framebuffer& frame);

}  // namespace samples

#endif  // STUDY_STUDY_CHART_H_
