// The law of a statistic over the seeds of a study: the histogram of its values in the
// suite's chart, with the density that theory gives drawn over the bars, and a few lines
// of text under it: the seeds, the statistic's mean and standard deviation against the
// curve's, the law of the curve (and "approximately" where it is one), and for HiQuard
// and p the share of seeds beyond each critical value against its level. The box names
// the statistic whose mean and standard deviation it shows.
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

// One law drawn over the bars, by its density; its mean and standard deviation are the
// law's own, in closed form.
enum class CurveFamily : std::uint8_t {
  Normal,     // a mean, b standard deviation
  Gamma,      // a shape, b scale (negative: the law of -X)
  IrwinHall,  // the mean of a = N uniform values on [b, c] (b > c: on [c, b])
  ScaledChi,  // b sqrt(X / a), X chi-square with a degrees of freedom (a need not be whole)
  ChiSquare,  // a degrees of freedom
  Uniform01,
};
struct Curve {
  CurveFamily family;
  double a = 0, b = 0, c = 0;
  double density(double x) const;
  double mean() const;
  double stdDev() const;
};

// What theory says of the statistic for samples of `size` values of `law`: one curve, or
// for HiQuard two that its law lies between; and whether a curve is only approximately
// the statistic's law (for the generators' laws it mostly is). None where the law cannot
// spread (every sample mean is the law's mean).
struct TheoryLaw {
  StudyStatistic statistic;
  std::array<Curve, 2> curves;
  int curveCount = 1;
  bool approximate = false;
  std::string line;  // under the chart: the curve's law, "approximately" where it is one
  // For the mean of a law on the values 0, 1, 2, ...: P(the N values sum to k) for each k,
  // the exact law of the mean on its steps k / N, drawn as each bar's expected share in
  // place of the curve (whose mean and standard deviation are still the law's).
  std::vector<double> sumLaw;
};
std::optional<TheoryLaw> theoryLaw(StudyStatistic s, const StudyLaw& law, std::int16_t size);

// The uniform law's sample mean is drawn by its exact law up to this size, and by the
// normal law, said to be approximate, above it: the exact density's alternating sum
// loses digits as N grows.
inline constexpr std::int16_t MaxExactUniformMeanSize = 20;

// The statistic's name as the chart's text writes it.
const char* statisticName(StudyStatistic s);

// The histogram of the values as the suite's chart takes it, and what is drawn over it.
struct StudyChart {
  std::int16_t K = 0;
  std::array<Real6, MaxBinCount + 1> RelFreq{};  // [0] unused
  Real6 MaxRelFreq;
  SampleSummary summary;      // of the statistic's values: its box and its extremes
  double low = 0, width = 0;  // bin i covers low + (i - 1) width .. low + i width
  std::optional<TheoryLaw> theory;
  std::vector<std::string> lines;          // the text under the chart
  std::string meanCaption, stdDevCaption;  // the box's: "mean of HiQuard = "
  // With a theory's sumLaw: each bar's expected share, [1..K] ([0] unused).
  std::vector<double> expectedShares;

  ChartInput input() const;
};

// REQUIRES: !values.empty(); 1 <= bins && bins <= MaxBinCount
StudyChart buildStudyChart(const std::vector<double>& values, StudyStatistic s, const StudyLaw& law,
                           std::int16_t size, std::int16_t bins);

// The density curve over the bars and the text lines, after the chart's own items (in
// the chart's layout for the frame's size).
void drawStudyOverlay(const StudyChart& chart, Framebuffer& frame);

// The whole chart into a framebuffer of its own (for the PNG picture and the tests).
void drawStudyChart(const StudyChart& chart, Framebuffer& frame);

}  // namespace samples

#endif  // STUDY_STUDY_CHART_H_
