#include <gtest/gtest.h>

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

TEST(Real6ToDouble, IsExactForEveryFractionBit) {
  EXPECT_EQ(1.0, real6ToDouble(real6Constant(1, 1)));
  EXPECT_EQ(-0.5, real6ToDouble(real6Constant(-1, 2)));
  EXPECT_EQ(0.0, real6ToDouble(Real6{}));
  // 1 + 2^-39, the last fraction bit; and the largest value below 2^127.
  EXPECT_EQ(1.0 + std::ldexp(1.0, -39), real6ToDouble(Real6{{0x81, 1, 0, 0, 0, 0}}));
  EXPECT_EQ(std::ldexp(2.0 - std::ldexp(1.0, -39), 126),
            real6ToDouble(Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}));
  // And back through Extended, to the same six bytes.
  const Real6 r{{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC}};  // -0.1
  EXPECT_TRUE(r == extendedToReal6(doubleToExtended(real6ToDouble(r))));
}

// The theory's curves at points where their values are known in closed form.
TEST(TheoryLaw, DensitiesAndMomentsAtKnownPoints) {
  const double pi = std::acos(-1.0);
  StudyLaw normal{StudyLawKind::Normal, {real6Constant(10, 1), real6Constant(2, 1)}};

  // The mean of 16 values: normal with mean 10 and sd 2 / 4.
  const auto mean = theoryLaw(StudyStatistic::Mean, normal, 16);
  ASSERT_TRUE(mean);
  EXPECT_DOUBLE_EQ(1 / (0.5 * std::sqrt(2 * pi)), mean->density(10));
  EXPECT_DOUBLE_EQ(std::exp(-0.5) / (0.5 * std::sqrt(2 * pi)), mean->density(10.5));
  EXPECT_DOUBLE_EQ(0.5, mean->stdDev());

  // The sd of 3 values: s = 2 sqrt(X / 2), X chi-square of 2 degrees (density e^(-x/2) / 2),
  // so s has the density (s / 2) e^(-s^2 / 4) and the mean sqrt(pi).
  const auto sd = theoryLaw(StudyStatistic::StdDev, normal, 3);
  ASSERT_TRUE(sd);
  EXPECT_DOUBLE_EQ(std::exp(-1.0), sd->density(2));
  EXPECT_DOUBLE_EQ(0.25 * std::exp(-0.0625), sd->density(0.5));
  EXPECT_DOUBLE_EQ(0, sd->density(-1));
  EXPECT_DOUBLE_EQ(std::sqrt(pi), sd->mean());
  EXPECT_DOUBLE_EQ(std::sqrt(4 - pi), sd->stdDev());

  // HiQuard: chi-square of 17 degrees; Gamma(17/2) = 2027025 sqrt(pi) / 256.
  const auto hi = theoryLaw(StudyStatistic::HiQuard, normal, 200);
  ASSERT_TRUE(hi);
  const double gamma = 2027025 * std::sqrt(pi) / 256;
  EXPECT_NEAR(std::pow(17.0, 7.5) * std::exp(-8.5) / (std::pow(2.0, 8.5) * gamma),
              hi->density(17), 1e-15);
  EXPECT_NEAR(std::pow(2.0, 7.5) * std::exp(-1.0) / (std::pow(2.0, 8.5) * gamma), hi->density(2),
              1e-18);
  EXPECT_DOUBLE_EQ(17, hi->mean());
  EXPECT_DOUBLE_EQ(std::sqrt(34.0), hi->stdDev());

  // p: uniform on (0, 1).
  const auto p = theoryLaw(StudyStatistic::PValue, normal, 200);
  ASSERT_TRUE(p);
  EXPECT_EQ(1, p->density(0.3));
  EXPECT_EQ(0, p->density(1.2));
}

TEST(TheoryLaw, TheLawsOwnMeansAndSpreads) {
  struct Case {
    StudyLaw law;
    double mean, sd;
  };
  const Case Cases[] = {
      {{StudyLawKind::Uniform01}, 0.5, std::sqrt(1.0 / 12)},
      {{StudyLawKind::Uniform, {real6Constant(3, 1), real6Constant(1, 1)}}, 2, 2 / std::sqrt(12.0)},
      {{StudyLawKind::Exponential, {real6Constant(-2, 1)}}, -2, 2},
      {{StudyLawKind::Normal, {real6Constant(1, 1), real6Constant(-3, 1)}}, 1, 3},
      {{StudyLawKind::Discrete}, 1.06, std::sqrt(2.08 - 1.06 * 1.06)},
  };
  for (const Case& c : Cases) {
    const auto t = theoryLaw(StudyStatistic::Mean, c.law, 25);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(c.mean, t->mean());
    EXPECT_DOUBLE_EQ(c.sd / 5, t->stdDev());
  }
  // Theory gives the sd's law for the normal law only, and a constant law has no curve.
  EXPECT_FALSE(theoryLaw(StudyStatistic::StdDev, {StudyLawKind::Uniform01}, 25));
  EXPECT_FALSE(theoryLaw(StudyStatistic::Mean,
                         {StudyLawKind::Uniform, {real6Constant(5, 1), real6Constant(5, 1)}}, 25));
}

TEST(StudySeed, OneValueHasNoSummaryAndTheChiSquareNeeds200NormalValues) {
  SeedSample sample;
  const StudyLaw normal{StudyLawKind::Normal, {real6Constant(0, 1), real6Constant(1, 1)}};
  int count = 0;
  const auto one = keyFields(studySeed(normal, 1, 0, sample), false, &count);
  EXPECT_EQ(5, count);
  EXPECT_EQ("0", one[0]);
  EXPECT_EQ("", one[1] + one[2] + one[3] + one[4]);
  EXPECT_FALSE(hasChiSquare(normal, 199));
  EXPECT_TRUE(hasChiSquare(normal, 200));
  EXPECT_FALSE(hasChiSquare({StudyLawKind::Uniform01}, 500));
  // gen_normal's first value for SEED 0 with LawMean 0 and LawStdDev 1 (80 00 11 FB 6F 95).
  studySeed(normal, 2, 0, sample);
  EXPECT_EQ("80 00 11 FB 6F 95",
            [&] {
              char t[32];
              const auto& b = sample.x[1].bytes;
              std::snprintf(t, sizeof t, "%02X %02X %02X %02X %02X %02X", b[0], b[1], b[2], b[3],
                            b[4], b[5]);
              return std::string(t);
            }());
  // The discrete law's file: two bytes a value, low byte first (SEED 0: 0 0 0 2).
  const StudyLaw discrete{StudyLawKind::Discrete};
  studySeed(discrete, 4, 0, sample);
  EXPECT_EQ(std::string("\0\0\0\0\0\0\2\0", 8), sampleFileBytes(discrete, sample));
}

// A value is binned by its exact place: 3 + 2^-51 lies below 3 x (1 + 2^-52), the third
// bin's end, though the quotient in double rounds up to 3 (the fourth bin).
TEST(StudyChart, BinsAValueByItsPlaceNotByARoundedQuotient) {
  const double widthOf4 = 1 + std::ldexp(1.0, -52);
  const std::vector<double> values = {0, 3 + std::ldexp(1.0, -51), 4 * widthOf4};
  const StudyChart c =
      buildStudyChart(values, StudyStatistic::Mean, {StudyLawKind::Uniform01}, 25, 4);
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
  c.theory = TheoryLaw{.statistic = StudyStatistic::Mean, .location = -8.7, .scale = 1};
  for (double x : {0.0, 0.3}) {
    EXPECT_GT(c.theory->density(x), 0) << x;
    EXPECT_LT(c.theory->density(x), 1e-16) << x;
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
  o.law = {StudyLawKind::Normal, {real6Constant(10, 1), real6Constant(2, 1)}};
  o.size = 200;  // with chisq_normal's statistic, the longest computation
  o.count = 4 * 64;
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
