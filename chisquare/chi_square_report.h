// The chi-square report of chisq_normal: a header, one row per interval, an empty line
// and a closing line with the mean (Xcp), the standard deviation (S) and the statistic
// HiQuard = sum of (F - f[i])^2 / F. HiQuard sums the stored Real6 terms in row order,
// rounding after each addition; the printed texts play no part.
//
// The header titles do not stand over the fields they seem to name: f[i] is under "F",
// the constant F under "f". Fields are never cut: a wide value pushes the rest of its
// row to the right. While ioErrorCode is set every write writes nothing.
#ifndef CHISQUARE_CHI_SQUARE_REPORT_H_
#define CHISQUARE_CHI_SQUARE_REPORT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chisquare/normal_intervals.h"
#include "lib/extended.h"
#include "lib/real6.h"

namespace samples {

// The eight header texts in their order, 81 bytes in all: the Russian table's.
extern const std::array<std::string_view, 8>& ReportHeaderTexts;

struct ReportRow {
  Real6 term;  // (F - f[i])^2 / F
  // i, a[i], Za[i], G[i], f[i], F, |F - f[i]|, term: 78 bytes when nothing overflows.
  std::array<std::string, 8> fields;
};

// (F - f[i])^2 / F: the difference, its square and the quotient in Extended, the
// quotient stored as a Real6.
// REQUIRES: 1 <= i && i <= t.K
Real6 chiSquareTerm(const NormalIntervals& t, std::int16_t i);

// HiQuard: the terms of rows 1..K in order, Real6(HiQuard + term) after each.
Real6 hiQuardOf(const NormalIntervals& t);

// Row i: d = F - f[i] in Extended, term = Real6(d^2 / F), then the fields; |F - f[i]| is
// printed from d, not stored, so it is not rounded to Real6.
// REQUIRES: 1 <= i && i <= t.K
ReportRow buildReportRow(const NormalIntervals& t, std::int16_t i);

// Returns HiQuard. In this order, each line one write step:
//   1. HiQuard = hiQuardOf(t).
//   2. The header texts of the run's language (chi_square_texts.h) and a line end.
//   3. For i = 1..K: row i and a line end.
//   4. An empty line.
//   5. " Xcp =", Mean, "  S =", StdDev, "   HiQuard=", HiQuard (each real in the
//      E-format of width 23: 91 bytes) and a line end.
Real6 writeChiSquareReport(const NormalIntervals& t);

// The expected counts that the table's two-decimal Za give under the normal law:
// count[i] = 200 x P(Za[i-1] <= Z < Za[i]) for the standard normal Z, Za[0] = -infinity
// and Za[20] = 99 as stored; [0] unused. The probabilities come from erfc
// (chi_square_law.h), each tail taken on the side where it is small, in Extended.
std::array<Extended, IntervalCount + 1> expectedCountsAtTheTable(const NormalIntervals& t);

// What repeated values do to the intervals. step is the smallest positive gap between
// two of the N values, narrowest the least width G[i] - G[i-1] of intervals 2..19.
// Warned when some values repeat and the step is at least a quarter of the narrowest
// width: the counts then hang on where the grid of the rounding falls (such an interval
// holds four points of it or five, a tenth fewer or more than its share).
struct RoundingCheck {
  std::int16_t distinct = 0;  // distinct values among X[1..N]
  Extended step;              // 0 with fewer than two distinct values
  Extended narrowest;
  bool warn = false;
};
RoundingCheck checkRounding(const ChiSquareSample& X, const NormalIntervals& t);

// The block of --explain, after the closing line, each line without its line end: an
// empty line, the degrees of freedom, the critical values at 0.10, 0.05 and 0.01, the
// p-value of HiQuard (chi_square_law.h), the verdict at 0.05 (rejected when HiQuard is
// above 27.587) and what that verdict means; the warning of checkRounding when it warns
// (two lines); the expected counts' head and the counts in two lines of ten (each in
// the fixed form of width 7 with 3 decimals), what they do to the level, and that only
// the first 200 values were tested. In the run's language.
std::vector<std::string> explanationLines(const ChiSquareSample& X, const NormalIntervals& t,
                                          Real6 HiQuard);

// The block, each line one write step.
void writeExplanation(const ChiSquareSample& X, const NormalIntervals& t, Real6 HiQuard);

}  // namespace samples

#endif  // CHISQUARE_CHI_SQUARE_REPORT_H_
