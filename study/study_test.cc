#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#if !SAMPLES_SOFT_EXTENDED && __has_include(<fpu_control.h>)
#include <fpu_control.h>
#define SAMPLES_X87_CONTROL 1
#endif

#include "study/study_chart.h"
#include "study/study_run.h"
#include "study/study_seed.h"
#include "tests/support/temp_dir.h"

namespace samples {
namespace {

// The curves of a family of their own at points where the density is known in closed
// form (the others are the law functions', lib/law_functions_test.cc).
TEST(Curve, DensitiesAtKnownPoints) {
  struct Case {
    Curve curve;
    double x, density;
  };
  const Case Cases[] = {
      // 2 sqrt(X / 2), X chi-square of 2 degrees (density e^(-x/2) / 2): (s / 2) e^(-s^2 / 4).
      {{CurveFamily::ScaledChi, 2, 2}, 2, std::exp(-1.0)},
      {{CurveFamily::ScaledChi, 2, 2}, 0.5, 0.25 * std::exp(-0.0625)},
      {{CurveFamily::ScaledChi, 2, 2}, -1, 0},
      {{CurveFamily::Uniform01}, 0.3, 1},
      {{CurveFamily::Uniform01}, 1.2, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(static_cast<int>(c.curve.family));
    EXPECT_NEAR(c.density, c.curve.density(c.x), 1e-14 * std::max(1.0, c.density)) << c.x;
  }
}

// The closed-form mean and standard deviation of each curve, against its density
// integrated (Simpson's rule over the whole support): a wrong normalisation, scale or
// moment shows.
TEST(Curve, MomentsAreThoseOfTheDensity) {
  struct Case {
    Curve curve;
    double low, high;  // the support, or far into the tails
  };
  const Case Cases[] = {
      {{CurveFamily::Normal, -3, 0.25}, -13, 7}, {{CurveFamily::Gamma, 10, 0.1}, 0, 10},
      {{CurveFamily::Gamma, 10, -0.2}, -20, 0},  {{CurveFamily::IrwinHall, 20, -1, 4}, -1, 4},
      {{CurveFamily::IrwinHall, 5, 0, 1}, 0, 1}, {{CurveFamily::ScaledChi, 209.4, 1}, 0, 3},
      {{CurveFamily::ScaledChi, 2.5, 3}, 0, 60}, {{CurveFamily::ChiSquare, 17}, 0, 400},
      {{CurveFamily::ChiSquare, 19}, 0, 400},    {{CurveFamily::Uniform01}, 0, 1},
  };
  for (const auto& [curve, low, high] : Cases) {
    SCOPED_TRACE(static_cast<int>(curve.family));
    const double mean = curve.mean(), sd = curve.stdDev();
    const int steps = 400000;
    const double h = (high - low) / steps;
    double m0 = 0, m1 = 0, m2 = 0;
    for (int k = 0; k <= steps; ++k) {
      const double x = low + k * h;
      const double w = (k == 0 || k == steps ? 1 : k % 2 == 1 ? 4 : 2) * h / 3;
      const double f = curve.density(x) * w;
      m0 += f;
      m1 += f * x;
      m2 += f * (x - mean) * (x - mean);
    }
    EXPECT_NEAR(1, m0, 1e-6);
    EXPECT_NEAR(mean, m1, 1e-6 * std::max(1.0, std::fabs(mean)));
    EXPECT_NEAR(sd, std::sqrt(m2), 1e-5 * sd);
  }
}

// Which curve each statistic of each law gets, with what mean and spread, and whether it
// is said to be approximate.
TEST(TheoryLaw, EachStatisticsCurve) {
  const StudyLaw normal{&NormalProfile, {real6Constant(10, 1), real6Constant(2, 1)}};
  const StudyLaw exponential{&ExponentialProfile, {real6Constant(-2, 1)}};
  const StudyLaw uniform{&UniformProfile, {real6Constant(3, 1), real6Constant(1, 1)}};
  struct Case {
    StudyStatistic statistic;
    StudyLaw law;
    std::int16_t size;
    CurveFamily family;
    double mean, sd;
    bool approximate;
  };
  const Case Cases[] = {
      {StudyStatistic::Mean, normal, 16, CurveFamily::Normal, 10, 0.5, true},
      // N exponential values add to a gamma law of shape N: exact.
      {StudyStatistic::Mean, exponential, 10, CurveFamily::Gamma, -2, 2 / std::sqrt(10.0), false},
      {StudyStatistic::Mean, uniform, MaxExactUniformMeanSize, CurveFamily::IrwinHall, 2,
       2 / std::sqrt(12.0 * MaxExactUniformMeanSize), false},
      {StudyStatistic::Mean,
       {&Uniform01Profile},
       MaxExactUniformMeanSize + 1,
       CurveFamily::Normal,
       0.5,
       std::sqrt(1.0 / 12 / (MaxExactUniformMeanSize + 1)),
       true},
      {StudyStatistic::Mean,
       {&DiscreteProfile},
       25,
       CurveFamily::Normal,
       1.06,
       std::sqrt(2.08 - 1.06 * 1.06) / 5,
       false},  // the exact law, as steps
      {StudyStatistic::HiQuard, normal, 200, CurveFamily::ChiSquare, 17, std::sqrt(34.0), true},
      {StudyStatistic::PValue, normal, 200, CurveFamily::Uniform01, 0.5, std::sqrt(1.0 / 12), true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.statistic)) + " " +
                 std::string(c.law.profile->lawWord));
    const auto t = theoryLaw(c.statistic, c.law, c.size);
    ASSERT_TRUE(t);
    EXPECT_EQ(c.family, t->curves[0].family);
    EXPECT_NEAR(c.mean, t->curves[0].mean(), 1e-14);
    EXPECT_NEAR(c.sd, t->curves[0].stdDev(), 1e-14);
    EXPECT_EQ(c.approximate, t->approximate);
    EXPECT_EQ(c.approximate, t->line.find("approximately") != std::string::npos) << t->line;
  }
  // HiQuard's second curve: chi-square with 19 degrees.
  const auto hi = theoryLaw(StudyStatistic::HiQuard, normal, 200);
  ASSERT_EQ(2, hi->curveCount);
  EXPECT_EQ(19, hi->curves[1].mean());

  // sd: the scaled chi law with the variance of s^2 that the law's kurtosis k gives,
  // SD^4 (2 / (N-1) + k / N); for gen_normal (k = -0.1) and N = 200 its sd is
  // (SD / 2) sqrt(2/199 - 0.1/200) = 0.0488626 SD to first order (measured over 10^6
  // spaced seeds: 0.04884), not the normal law's 0.05009.
  const auto sd =
      theoryLaw(StudyStatistic::StdDev, {&NormalProfile, {Real6{}, real6Constant(1, 1)}}, 200);
  ASSERT_TRUE(sd);
  EXPECT_EQ(CurveFamily::ScaledChi, sd->curves[0].family);
  EXPECT_DOUBLE_EQ(2 / (2.0 / 199 - 0.1 / 200), sd->curves[0].a);
  EXPECT_NEAR(0.5 * std::sqrt(2.0 / 199 - 0.1 / 200), sd->curves[0].stdDev(), 1e-3 * 0.0489);
  EXPECT_TRUE(sd->approximate);
  // Every law has one, even the exponential one (k = 6), the degrees then far below N - 1.
  const auto sdExponential = theoryLaw(StudyStatistic::StdDev, exponential, 10);
  ASSERT_TRUE(sdExponential);
  EXPECT_DOUBLE_EQ(2 / (2.0 / 9 + 0.6), sdExponential->curves[0].a);
  // A law that cannot spread has no curve.
  const StudyLaw constant{&UniformProfile, {real6Constant(5, 1), real6Constant(5, 1)}};
  EXPECT_FALSE(theoryLaw(StudyStatistic::Mean, constant, 25));
  EXPECT_FALSE(theoryLaw(StudyStatistic::StdDev, constant, 25));
}

// The mean of 2 values of gen_discrete's law takes the 9 values k / 2; with 9 bars over
// 0..4 each has its own bar, whose expected share is P(the two sum to k), by hand from
// P = .32 .40 .21 .04 .03.
TEST(StudyChart, TheDiscreteMeanHasItsExactLawAsEachBarsShare) {
  std::vector<double> values;
  for (int k = 0; k <= 8; ++k) values.push_back(k / 2.0);
  const StudyChart c = buildStudyChart(values, StudyStatistic::Mean, {&DiscreteProfile}, 2, 9);
  const double expected[] = {0,
                             0.32 * 0.32,
                             2 * 0.32 * 0.40,
                             2 * 0.32 * 0.21 + 0.40 * 0.40,
                             2 * 0.32 * 0.04 + 2 * 0.40 * 0.21,
                             2 * 0.32 * 0.03 + 2 * 0.40 * 0.04 + 0.21 * 0.21,
                             2 * 0.40 * 0.03 + 2 * 0.21 * 0.04,
                             2 * 0.21 * 0.03 + 0.04 * 0.04,
                             2 * 0.04 * 0.03,
                             0.03 * 0.03};
  ASSERT_EQ(10u, c.expectedShares.size());
  for (int i = 1; i <= 9; ++i) EXPECT_NEAR(expected[i], c.expectedShares[i], 1e-15) << i;
  EXPECT_EQ("steps: each bar's share under the exact law of the mean of 2 values", c.lines[1]);
  // A law with a density has a curve, not steps.
  EXPECT_TRUE(buildStudyChart(values, StudyStatistic::Mean, {&Uniform01Profile}, 2, 9)
                  .expectedShares.empty());
}

// The lines under the chart and the box's captions, for four values whose shares can be
// counted by hand.
TEST(StudyChart, SaysWhatItShows) {
  const StudyLaw normal{&NormalProfile, {real6Constant(0, 1), real6Constant(1, 1)}};
  const StudyChart hi = buildStudyChart({10, 20, 30, 40}, StudyStatistic::HiQuard, normal, 200, 4);
  ASSERT_EQ(3u, hi.lines.size());
  EXPECT_EQ("4 seeds: HiQuard mean 25 sd 12.91 (curves 17, 5.831; 19, 6.164)", hi.lines[0]);
  EXPECT_EQ("beyond 24.769: 50.00% (10%) 27.587: 50.00% (5%) 33.409: 25.00% (1%)", hi.lines[2]);
  EXPECT_EQ("mean of HiQuard = ", hi.meanCaption);
  const ChartLabels labels = buildChartLabels(hi.input());
  EXPECT_EQ("mean of HiQuard =  25.000", labels.MeanLabel);
  EXPECT_EQ("sd of HiQuard =  12.910", labels.StdDevLabel);

  const StudyChart p =
      buildStudyChart({0.005, 0.03, 0.07, 0.5}, StudyStatistic::PValue, normal, 200, 4);
  ASSERT_EQ(3u, p.lines.size());
  EXPECT_EQ("p <= 0.10: 75.00% (10%) 0.05: 50.00% (5%) 0.01: 25.00% (1%)", p.lines[2]);
  EXPECT_NE(std::string::npos, p.lines[1].find("exactly only if HiQuard were chi-square(17)"));
  for (const StudyChart* c : {&hi, &p})
    for (const std::string& line : c->lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST(StudySeed, OneValueHasNoSummaryAndTheChiSquareNeeds200NormalValues) {
  SeedSample sample;
  const StudyLaw normal{&NormalProfile, {real6Constant(0, 1), real6Constant(1, 1)}};
  int count = 0;
  const auto one = keyFields(studySeed(normal, 1, 0, sample), false, &count);
  EXPECT_EQ(5, count);
  EXPECT_EQ("0", one[0]);
  EXPECT_EQ("", one[1] + one[2] + one[3] + one[4]);
  EXPECT_FALSE(hasChiSquare(normal, 199));
  EXPECT_TRUE(hasChiSquare(normal, 200));
  EXPECT_FALSE(hasChiSquare({&Uniform01Profile}, 500));
  // gen_normal's first value for SEED 0 with LawMean 0 and LawStdDev 1 (80 00 11 FB 6F 95).
  studySeed(normal, 2, 0, sample);
  EXPECT_EQ("80 00 11 FB 6F 95", [&] {
    char t[32];
    const auto& b = sample.x[1].bytes;
    std::snprintf(t, sizeof t, "%02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3], b[4], b[5]);
    return std::string(t);
  }());
  // The discrete law's file: two bytes a value, low byte first (SEED 0: 0 0 0 2).
  const StudyLaw discrete{&DiscreteProfile};
  studySeed(discrete, 4, 0, sample);
  EXPECT_EQ(std::string("\0\0\0\0\0\0\2\0", 8), sampleFileBytes(discrete, sample));
}

// A value is binned by its exact place: 3 + 2^-51 lies below 3 x (1 + 2^-52), the third
// bin's end, though the quotient in double rounds up to 3 (the fourth bin).
TEST(StudyChart, BinsAValueByItsPlaceNotByARoundedQuotient) {
  const double widthOf4 = 1 + std::ldexp(1.0, -52);
  const std::vector<double> values = {0, 3 + std::ldexp(1.0, -51), 4 * widthOf4};
  const StudyChart c = buildStudyChart(values, StudyStatistic::Mean, {&Uniform01Profile}, 25, 4);
  EXPECT_EQ(widthOf4, c.width);
  const Real6 third = extendedToReal6(Extended::ratio(1, 3));
  EXPECT_TRUE(c.RelFreq[1] == third);
  EXPECT_TRUE(c.RelFreq[2] == Real6{});
  EXPECT_TRUE(c.RelFreq[3] == third);
  EXPECT_TRUE(c.RelFreq[4] == third);
}

// The curve's row is Baseline - drop cut toward zero, drop the expected frequency in
// pixels: a positive drop below 1, however small, puts the curve one row above the axis.
// Here the drops are near 1e-16 of a pixel, below what a double next to Baseline keeps.
TEST(StudyChart, AFarTailStaysOneRowAboveTheAxis) {
  StudyChart c;
  c.K = 1;
  c.RelFreq[1] = c.MaxRelFreq = real6Constant(1, 1);
  c.summary = {real6Constant(1, 10), real6Constant(1, 10), Real6{}, real6Constant(3, 10)};
  c.low = 0;
  c.width = 0.3;
  c.theory = TheoryLaw{.statistic = StudyStatistic::Mean,
                       .curves = {Curve{CurveFamily::Normal, -8.7, 1}, Curve{}}};
  for (double x : {0.0, 0.3}) {
    EXPECT_GT(c.theory->curves[0].density(x), 0) << x;
    EXPECT_LT(c.theory->curves[0].density(x), 1e-16) << x;
  }
  Framebuffer frame;
  drawStudyOverlay(c, frame);
  const ChartLayout layout = computeChartLayout(c.input(), frame.maxX(), frame.maxY());
  for (int x = layout.BarOrigin + layout.BarWidth; x < layout.BarOrigin + 2 * layout.BarWidth;
       ++x) {
    ASSERT_NE(0u, frame.pixel(x, layout.Baseline - 1) & 0xFFFFFF) << x;
    ASSERT_EQ(0u, frame.pixel(x, layout.Baseline) & 0xFFFFFF) << x;
  }
}

#ifdef SAMPLES_X87_CONTROL
// The processor's Extended depends on the x87 control word of the thread that computes.
// Here a thread starts with its creator's, elsewhere (Windows) with one of its own: each
// worker sets it itself. Started from a creator at double precision, the workers' key is
// the main thread's.
TEST(StudyRun, WorkerThreadsComputeAsTheMainThreadWhateverControlWordTheyStartWith) {
  samples_test::TempDir dir;
  StudyOptions o;
  o.law = {&NormalProfile, {real6Constant(10, 1), real6Constant(2, 1)}};
  o.size = 200;  // with chisq_normal's statistic, the longest computation
  o.seeds = SeedRange{.first = 0, .count = 4 * 64};
  const std::string one = dir.file("one.csv"), four = dir.file("four.csv");
  o.keyPath = one.c_str();
  ASSERT_EQ(0, runStudy(o, {}));

  fpu_control_t saved;
  _FPU_GETCW(saved);
  fpu_control_t doublePrecision =
      static_cast<fpu_control_t>((saved & ~_FPU_EXTENDED) | _FPU_DOUBLE);
  _FPU_SETCW(doublePrecision);
  o.keyPath = four.c_str();
  o.threads = 4;
  const int code = runStudy(o, {});
  _FPU_SETCW(saved);
  ASSERT_EQ(0, code);
  EXPECT_EQ(dir.readFile("one.csv"), dir.readFile("four.csv"));
}
#endif

}  // namespace
}  // namespace samples
