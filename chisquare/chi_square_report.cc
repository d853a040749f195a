#include "chisquare/chi_square_report.h"

#include <cassert>

#include "chisquare/chi_square_law.h"
#include "chisquare/chi_square_texts.h"
#include "lib/console.h"
#include "lib/extended.h"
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

std::array<std::string, 6> explanationLines(Real6 HiQuard) {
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
  const CriticalValue& atFivePercent = ChiSquareCriticalValues17[1];
  const bool rejected = statistic > Extended::ratio(atFivePercent.valueThousandths, 1000);
  return {"",
          std::string(texts.degreesOfFreedom),
          std::string(texts.criticalValuesHead) + levels + ": " + values,
          std::string(texts.pValueHead) + pValueText(chiSquareUpperTail17(statistic)),
          std::string(rejected ? texts.rejectedHead : texts.notRejectedHead) +
              atFivePercent.valueText + ".",
          std::string(texts.meaning)};
}

void writeExplanation(Real6 HiQuard) {
  for (const std::string& line : explanationLines(HiQuard)) {
    writeText(line);
    endLine();
    flushOutput();
  }
}

}  // namespace samples
