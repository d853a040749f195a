#include "histogram/fitted_law.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "histogram/tabulation.h"
#include "lib/language.h"
#include "lib/number_text.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::r6;

Extended decimal(const char* text) { return *parseReal(text); }

HistogramSample sampleOf(std::vector<Real6> values) {
  HistogramSample s;
  s.V1 = static_cast<std::int16_t>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) s.x[i + 1] = values[i];
  s.summary = summarizeSample(s.x.data(), s.V1);
  return s;
}

// Within one unit of the last place of a Real6 (2^-40 of the value) of the exact value. The
// end bins take the law beyond them, as the histogram's end bins take the values.
TEST(ExpectedFrequencies, EachLawAgainstExactValues) {
  struct Case {
    const char* what;
    LawFamily law;
    std::vector<Real6> sample;
    std::int16_t K;
    std::vector<const char*> exact;
  };
  const Real6 zero = r6(0), two = r6(2), m2 = r6(-2);
  const std::vector<Real6> standard = {m2, zero, zero, zero, zero, zero, zero, zero, two};
  const Case Cases[] = {
      // Mean 0, StdDev exactly 1 (8 / 8); bounds -2, -1, 0, 1, 2: Q(1), Phi(1) - 1/2, ...
      {"normal 0, 1",
       LawFamily::Normal,
       standard,
       4,
       {"0.158655253931457051414767454368", "0.341344746068542948585232545632",
        "0.341344746068542948585232545632", "0.158655253931457051414767454368"}},
      {"normal 0, 1 in two bins", LawFamily::Normal, standard, 2, {"0.5", "0.5"}},
      {"normal 0, 1 in one bin", LawFamily::Normal, standard, 1, {"1"}},
      // Mean 10, StdDev 2: the same z.
      {"normal 10, 2",
       LawFamily::Normal,
       {r6(6), r6(10), r6(10), r6(10), r6(10), r6(10), r6(10), r6(10), r6(14)},
       4,
       {"0.158655253931457051414767454368", "0.341344746068542948585232545632",
        "0.341344746068542948585232545632", "0.158655253931457051414767454368"}},
      // Bounds 1/4, 1/2, 3/4: below 1/2 and above it.
      {"uniform (0, 1), part of it",
       LawFamily::UnitUniform,
       {real6Constant(1, 4), real6Constant(1, 2), real6Constant(3, 4)},
       2,
       {"0.5", "0.5"}},
      {"uniform (0, 1), beyond 1",
       LawFamily::UnitUniform,
       {real6Constant(1, 2), real6Constant(3, 2)},
       2,
       {"1", "0"}},
      {"uniform on [1, 5]",
       LawFamily::RangeUniform,
       {r6(1), r6(2), r6(5)},
       4,
       {"0.25", "0.25", "0.25", "0.25"}},
      // Mean 1; bounds 0, 1, 2: 1 - e^-1 and e^-1.
      {"exponential 1",
       LawFamily::Exponential,
       {zero, two},
       2,
       {"0.632120558828557678404476229839", "0.367879441171442321595523770161"}},
      // Mean 1 again, bounds 0, 1, 2, 3: e^-1 - e^-2 in the middle, e^-2 above 2.
      {"exponential 1 in three bins",
       LawFamily::Exponential,
       {zero, zero, r6(1), r6(3)},
       3,
       {"0.632120558828557678404476229839", "0.232544157934829629701524275189",
        "0.135335283236612691893999494972"}},
      // Mean -1: the mirrored law; bounds -2, -1, 0.
      {"exponential -1",
       LawFamily::Exponential,
       {m2, zero},
       2,
       {"0.367879441171442321595523770161", "0.632120558828557678404476229839"}},
      // A law on one point: the bin that counts it, bin K for the constant sample.
      {"constant sample", LawFamily::Normal, {two, two, two}, 3, {"0", "0", "1"}},
      {"uniform on [2, 2]", LawFamily::RangeUniform, {two, two}, 2, {"0", "1"}},
  };
  const Extended ulp = Extended::ratio(1, 1 << 20) / Extended(1 << 20);
  for (const Case& c : Cases) {
    const HistogramSample s = sampleOf(c.sample);
    const Tabulation t = tabulate(s, c.K);
    const auto e = expectedFrequencies(fitLaw(c.law, s.summary), t.BinBounds.data(), c.K);
    ASSERT_EQ(c.exact.size(), static_cast<std::size_t>(c.K)) << c.what;
    for (std::int16_t i = 1; i <= c.K; ++i) {
      const Extended exact = decimal(c.exact[i - 1]);
      EXPECT_LE(abs(real6ToExtended(e[i]) - exact), ulp * exact)
          << c.what << " bin " << i << ": " << formatExponent(real6ToExtended(e[i]), 23);
    }
  }
}

// Whatever the sample and the number of bins, the column sums to 1: each of its K
// entries rounded to Real6 (half a unit in the last place, 2^-40 of at most 1) and no mass
// lost beyond the end bins.
TEST(ExpectedFrequencies, ColumnSumsToOne) {
  std::vector<Real6> spread, unit;
  for (std::int32_t j = 1; j <= 100; ++j) {
    spread.push_back(r6(j * j % 97 + 3));
    unit.push_back(real6Constant(j * j % 97 + 1, 99));
  }
  for (LawFamily law : {LawFamily::Normal, LawFamily::UnitUniform, LawFamily::RangeUniform,
                        LawFamily::Exponential}) {
    const HistogramSample s = sampleOf(law == LawFamily::UnitUniform ? unit : spread);
    for (std::int16_t K : {1, 2, 5, 12, 39}) {
      const Tabulation t = tabulate(s, K);
      const auto e = expectedFrequencies(fitLaw(law, s.summary), t.BinBounds.data(), K);
      Extended sum;
      for (std::int16_t i = 1; i <= K; ++i) sum = sum + real6ToExtended(e[i]);
      EXPECT_LE(abs(sum - Extended(1)), Extended::ratio(K, 1 << 20) / Extended(1 << 20))
          << static_cast<int>(law) << " K " << K << ": " << formatExponent(sum, 26);
    }
  }
}

TEST(LawLegend, NamesTheLawAndItsParametersInEitherLanguage) {
  const SampleSummary s{real6Constant(-1234, 1000), real6Constant(5, 2), r6(-3), r6(4)};
  struct Case {
    LawFamily law;
    const char* russian;
    const char* english;
  };
  // "h" is drawn from its law, the others' laws fitted to the sample.
  const Case Cases[] = {
      {LawFamily::Normal, "НОРМАЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = -1.234  S = 2.500",
       "Fitted normal distribution: mean = -1.234, std. dev. = 2.500"},
      {LawFamily::UnitUniform, "ЗАКОН ГЕНЕРАТОРА: РАВНОМЕРНЫЙ НА (0, 1)",
       "Generator's distribution: uniform on (0, 1)"},
      {LawFamily::RangeUniform, "РАВНОМЕРНЫЙ ЗАКОН ПО ВЫБОРКЕ НА [-3.000; 4.000]",
       "Fitted uniform distribution on [min, max] = [-3.000; 4.000]"},
      {LawFamily::Exponential, "ПОКАЗАТЕЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = -1.234",
       "Fitted exponential distribution: mean = -1.234"},
  };
  for (const Case& c : Cases) {
    setLanguage(Language::Russian);
    EXPECT_EQ(samples_test::cp866(c.russian), lawLegend(fitLaw(c.law, s)));
    setLanguage(Language::English);
    EXPECT_EQ(c.english, lawLegend(fitLaw(c.law, s)));
  }
  setLanguage(Language::Russian);
}

}  // namespace
}  // namespace samples
