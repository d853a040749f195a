/*
 * Turns the interval table into the printed report and the optional explanation.
 * writeChiSquareReport takes the sum first and works out each term again while writing its row, so
 * the figure it returns does not depend on the output. That figure goes to writeExplanation, which
 * has explanationLines gather the verdict, the p-value, the rounding check and the expected counts
 * as strings before the first one is written. Differences and quotients are formed in Extended,
 * while terms and the running sum are kept as Real6.
 */
#include "chisquare/chi_square_report.h"

#include <algorithm>
#include <cassert>

#include "chisquare/chi_square_law.h"
#include "chisquare/chi_square_texts.h"
#include "lib/console.h"
#include "lib/extended.h"
#include "lib/law_functions.h"
#include "lib/number_text.h"

namespace samples {

const std::array<std::string_view, 8>& ReportHeaderTexts = RussianChiSquareTexts.header;

Real6 chiSquareTerm(const NormalIntervals& t, std::int16_t i) {
  assert(1 <= i && i <= t.K);
  const Extended F = real6ToExtended(t.F);
  const Extended d = F - real6ToExtended(t.f[i]);
  return extendedToReal6(d * d / F);
}

Real6 hiQuardOf(const NormalIntervals& t) {
  Real6 HiQuard;
  for (std::int16_t i = 1; i <= t.K; ++i)
    HiQuard = extendedToReal6(real6ToExtended(HiQuard) + real6ToExtended(chiSquareTerm(t, i)));
  return HiQuard;
}

ReportRow buildReportRow(const NormalIntervals& t, std::int16_t i) {
  const Extended F = real6ToExtended(t.F);
  const Extended d = F - real6ToExtended(t.f[i]);
  ReportRow row;
  row.term = chiSquareTerm(t, i);

  row.fields = {formatInteger(i, 4),
                formatFixed(real6ToExtended(t.a[i]), 10, 2),
                formatFixed(real6ToExtended(t.Za[i]), 8, 2),
                formatFixed(real6ToExtended(t.G[i]), 8, 2),
                formatFixed(real6ToExtended(t.f[i]), 15, 2),
                formatFixed(F, 8, 2),
                formatFixed(abs(d), 12, 3),  // not stored: no rounding to Real6
                formatFixed(real6ToExtended(row.term), 13, 4)};
  return row;
}

Real6 writeChiSquareReport(const NormalIntervals& t) {
  // 1. The same sum, taken once the rows are written.
  const Real6 HiQuard = hiQuardOf(t);

  // 2.
  const ChiSquareTexts& texts = chiSquareTexts();
  for (std::string_view text : texts.header) writeText(text);
  endLine();
  flushOutput();

  // 3.
  for (std::int16_t i = 1; i <= t.K; ++i) {
    const ReportRow row = buildReportRow(t, i);
    for (const std::string& field : row.fields) writeText(field);
    endLine();
    flushOutput();
  }

  // 4.
  endLine();
  flushOutput();

  // 5.
  writeText(texts.closing[0]);
  writeReal(real6ToExtended(t.Mean), 23);
  writeText(texts.closing[1]);
  writeReal(real6ToExtended(t.StdDev), 23);
  writeText(texts.closing[2]);
  writeReal(real6ToExtended(HiQuard), 23);
  endLine();
  flushOutput();
  return HiQuard;
}

namespace {

// P(Z >= z) for z >= 0: erfc(z / sqrt 2) / 2.
Extended upperTail(const Extended& z) {
  return complementaryErrorFunction(z / sqrt(Extended(2))) / Extended(2);
}

// A length of the sample's scale with four significant digits, in the fixed form down
// to 0.0001000 and in the E-form below.
std::string figureText(const Extended& x) {
  DecimalDigits d = decimalDigits(x);
  roundDigits(d, 4);
  if (x.isZero() || d.exponent < -4) return formatExponent(x, 12).substr(1);
  // The exponent is read after rounding: 9.9996 becomes 10.00 with exponent 1 and so two decimals,
  // where exponent 0 would print five digits. From 1000 up no decimals are left and the whole part
  // is printed in full.
  const int decimals = d.exponent >= 3 ? 0 : 3 - d.exponent;
  return formatFixed(x, 0, decimals);
}

}  // namespace

std::array<Extended, IntervalCount + 1> expectedCountsAtTheTable(const NormalIntervals& t) {
  std::array<Extended, IntervalCount + 1> count{};
  const Extended zero, one(1), N(ChiSquareSampleSize);
  for (std::int16_t i = 1; i <= IntervalCount; ++i) {
    const Extended b = real6ToExtended(t.Za[i]);
    Extended p;
    if (i == 1) {
      // Interval 1 has no lower boundary, so by symmetry its share is the tail above 1.65, about
      // 0.0495, a count near 9.89.
      p = upperTail(-b);  // Za[1] < 0
    } else {
      // Up to zero both boundaries are mirrored, and the one nearer zero has the larger tail: for
      // -0.13 to 0 that is 0.5 - 0.4483, a count near 10.34. With zero inside the interval both
      // outer tails are taken from 1.
      const Extended a = real6ToExtended(t.Za[i - 1]);
      if (b <= zero)
        p = upperTail(-b) - upperTail(-a);
      else if (a >= zero)
        p = upperTail(a) - upperTail(b);
      else
        p = one - upperTail(-a) - upperTail(b);
    }
    count[i] = N * p;
  }
  return count;
}

RoundingCheck checkRounding(const ChiSquareSample& X, const NormalIntervals& t) {
  RoundingCheck c;
  std::array<Extended, ChiSquareSampleSize> x;
  for (std::int16_t j = 1; j <= t.N; ++j) x[j - 1] = real6ToExtended(X[j]);
  // Sorting puts equal values side by side and makes the smallest gap one between neighbours; just
  // the first N places are filled.
  std::sort(x.begin(), x.begin() + t.N, [](const Extended& a, const Extended& b) { return a < b; });
  for (std::int16_t j = 0; j < t.N; ++j) {
    if (j > 0 && x[j] == x[j - 1]) continue;
    ++c.distinct;
    if (j == 0) continue;
    const Extended gap = x[j] - x[j - 1];
    // Repeats were skipped above, so a gap is positive and a zero step can mean that none has been
    // found yet.
    if (c.step.isZero() || gap < c.step) c.step = gap;
  }
  // The first and last intervals are left out: one has no lower boundary, and the other's upper
  // boundary comes from Za = 99, far beyond the rest.
  for (std::int16_t i = 2; i < t.K; ++i) {
    const Extended width = real6ToExtended(t.G[i]) - real6ToExtended(t.G[i - 1]);
    if (i == 2 || width < c.narrowest) c.narrowest = width;
  }
  // A step of 0.5 against a width of 1.9 warns, since 2.0 is not below 1.9; a step of 0.4 gives
  // 1.6 and does not. With all values equal both figures are 0 and the comparison alone would
  // warn, hence the test for two distinct values.
  c.warn = c.distinct >= 2 && c.distinct < t.N && !(c.step * Extended(4) < c.narrowest);
  return c;
}

std::vector<std::string> explanationLines(const ChiSquareSample& X, const NormalIntervals& t,
                                          Real6 HiQuard) {
  const ChiSquareTexts& texts = chiSquareTexts();
  const Extended statistic = real6ToExtended(HiQuard);
  std::string levels, values;
  for (const CriticalValue& c : ChiSquareCriticalValues17) {
    if (!levels.empty()) {
      levels += ", ";
      values += ", ";
    }
    levels += c.levelText;
    values += c.valueText;
  }
  // Index 1 must stay the 0.05 row, because the verdict texts name that level. The comparison is
  // strict, so a statistic equal to 27.587 is not rejected, as the text with <= says.
  const CriticalValue& atFivePercent = ChiSquareCriticalValues17[1];
  const bool rejected = statistic > Extended::ratio(atFivePercent.valueThousandths, 1000);
  std::vector<std::string> lines = {
      "",
      std::string(texts.degreesOfFreedom),
      std::string(texts.criticalValuesHead) + levels + ": " + values,
      std::string(texts.pValueHead) + pValueText(chiSquareUpperTail17(statistic)),
      std::string(rejected ? texts.rejectedHead : texts.notRejectedHead) + atFivePercent.valueText +
          ".",
      std::string(rejected ? texts.rejectedMeaning : texts.notRejectedMeaning)};

  const RoundingCheck rounding = checkRounding(X, t);
  if (rounding.warn) {
    lines.push_back(std::string(texts.roundedHead) + std::to_string(rounding.distinct) +
                    std::string(texts.roundedStepHead) + figureText(rounding.step) + ".");
    lines.push_back(std::string(texts.roundedWidthHead) + figureText(rounding.narrowest) +
                    std::string(texts.roundedTail));
  }

  lines.emplace_back(texts.expectedCountsHead);
  const std::array<Extended, IntervalCount + 1> count = expectedCountsAtTheTable(t);
  // Runs for 1 and 11; IntervalCount has to be a multiple of ten, or the inner loop would read
  // past the counts.
  for (std::int16_t first = 1; first <= IntervalCount; first += 10) {
    std::string line;
    for (std::int16_t i = first; i < first + 10; ++i) line += formatFixed(count[i], 7, 3);
    lines.push_back(line);
  }
  lines.emplace_back(texts.realLevel);
  lines.emplace_back(texts.firstValuesOnly);
  return lines;
}

void writeExplanation(const ChiSquareSample& X, const NormalIntervals& t, Real6 HiQuard) {
  for (const std::string& line : explanationLines(X, t, HiQuard)) {
    writeText(line);
    endLine();
    flushOutput();
  }
}

}  // namespace samples
