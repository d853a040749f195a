// Every text chisq_normal writes, one table per language. The Russian one is the
// designed report (its header in ASCII, with the designed titles that stand over the
// wrong fields) and the explanation of --explain in code page 866; the English one is
// plain ASCII, its header titles right-aligned over the fields they name. Each comment
// gives the readable form and the byte count.
#ifndef CHISQUARE_CHI_SQUARE_TEXTS_H_
#define CHISQUARE_CHI_SQUARE_TEXTS_H_

#include <array>
#include <string_view>

namespace samples {

struct ChiSquareTexts {
  std::array<std::string_view, 8> header;  // the table's titles, in their order
  // The closing line's labels before Mean, StdDev and HiQuard.
  std::array<std::string_view, 3> closing;
  // --explain: the degrees of freedom (a whole line), the heads of the critical values'
  // line, of the p-value's line, of the two verdicts (the critical value and "." follow),
  // and after each verdict the line on what it means.
  std::string_view degreesOfFreedom;
  std::string_view criticalValuesHead;
  std::string_view pValueHead;
  std::string_view notRejectedHead;
  std::string_view rejectedHead;
  std::string_view notRejectedMeaning;
  std::string_view rejectedMeaning;
  // The warning on repeated values, two lines: head, the count of distinct values, the
  // step's head, the step, "."; the width's head, the narrowest width, the tail.
  std::string_view roundedHead;
  std::string_view roundedStepHead;
  std::string_view roundedWidthHead;
  std::string_view roundedTail;
  // The expected counts' head (two lines of ten counts follow), what they do to the
  // level, and which values were tested: whole lines.
  std::string_view expectedCountsHead;
  std::string_view realLevel;
  std::string_view firstValuesOnly;
};

extern const ChiSquareTexts RussianChiSquareTexts;
extern const ChiSquareTexts EnglishChiSquareTexts;

// The table of the run's language (language.h).
const ChiSquareTexts& chiSquareTexts();

}  // namespace samples

#endif  // CHISQUARE_CHI_SQUARE_TEXTS_H_
