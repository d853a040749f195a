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

#include "chisquare/normal_intervals.h"
#include "lib/real6.h"

namespace samples {

// The eight header texts in their order, 81 bytes in all.
extern const std::array<std::string_view, 8> ReportHeaderTexts;

struct ReportRow {
  Real6 term;  // (F - f[i])^2 / F
  // i, a[i], Za[i], G[i], f[i], F, |F - f[i]|, term: 78 bytes when nothing overflows.
  std::array<std::string, 8> fields;
};

// REQUIRES: 1 <= i && i <= t.K
ReportRow buildReportRow(const NormalIntervals& t, std::int16_t i);

// The header, the K rows, the empty line and the closing line, each one write step.
// Returns HiQuard.
Real6 writeChiSquareReport(const NormalIntervals& t);

}  // namespace samples

#endif  // CHISQUARE_CHI_SQUARE_REPORT_H_
