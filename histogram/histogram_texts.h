// Every text the histogram programs write, one table per language, as the generator
// profiles keep theirs. The Russian texts are code page 866; most mix Latin capitals with
// the Cyrillic letters they look like, and each comment gives the readable form, which
// letters are Cyrillic where that is not obvious, and the byte count. The English ones
// are plain ASCII.
#ifndef HISTOGRAM_HISTOGRAM_TEXTS_H_
#define HISTOGRAM_HISTOGRAM_TEXTS_H_

#include <string_view>

#include "lib/language.h"

namespace samples {

// The texts in which the four builds differ (hist_h2 words them its own way).
struct BuildTexts {
  std::string_view tooLarge;          // a sample size above the limit; the next prompt follows
  std::string_view boundCaption;      // 12 bytes: the table's bound lines begin with it
  std::string_view frequencyCaption;  // before the relative frequency
};

struct HistogramTexts {
  // The sample size question: the head, the file's record count, the tail.
  std::string_view sizePromptHead;
  std::string_view sizePromptTail;
  // The bin-count question: the head, the limit 39, the tail; K is typed on its line.
  std::string_view binPromptHead;
  std::string_view binPromptTail;
  std::string_view boundSeparator;  // between the two bounds of a bin
  // With --fit, the caption of the third line of each bin, before the law's probability
  // of the bin, and the chart's legend: the law, then its figures in the fixed form.
  std::string_view expectedCaption;
  std::string_view normalLegend;        // the mean follows
  std::string_view normalLegendStdDev;  // the standard deviation follows
  std::string_view unitUniformLegend;   // the whole legend
  std::string_view rangeUniformLegend;  // Min, "; ", Max and "]" follow
  std::string_view exponentialLegend;   // the mean follows
  // The chart: the captions of the axes and the heads of the statistics box's lines.
  std::string_view chartFrequencyCaption;
  std::string_view chartValueCaption;
  std::string_view chartMeanCaption;
  std::string_view chartStdDevCaption;
};

using namespace std::string_view_literals;

inline constexpr BuildTexts RussianBuildTexts = {
    // "CЛИШКOM БОЛЬШOЙ OБЪEM" (21): Latin "C", "OM", the "O" in "БОЛЬШOЙ", "O" and "EM"
    .tooLarge =
        "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
        "EM"sv,
    // "ГPAHИЦА:    " (12): only Г, И, Ц and the last А Cyrillic
    .boundCaption = "\x83PAH\x88\x96\x80:    "sv,
    // "ЧACTOTA   " (10): only Ч Cyrillic
    .frequencyCaption =
        "\x97"
        "ACTOTA   "sv,
};

// hist_h2's.
inline constexpr BuildTexts RussianBuildTextsH2 = {
    // "CЛИШКOM БОЛЬШOЙ OБЪEM !!" (24)
    .tooLarge =
        "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
        "EM !!"sv,
    // "Граница:    " (12): wholly Cyrillic
    .boundCaption = "\x83\xE0\xA0\xAD\xA8\xE6\xA0:    "sv,
    // "Частота   " (10): wholly Cyrillic
    .frequencyCaption = "\x97\xA0\xE1\xE2\xAE\xE2\xA0   "sv,
};

// One for the four builds.
inline constexpr BuildTexts EnglishBuildTexts = {
    .tooLarge = "Sample size too large. "sv,
    .boundCaption = "BOUNDS:     "sv,
    .frequencyCaption = "RELATIVE FREQUENCY"sv,
};

inline constexpr HistogramTexts RussianHistogramTexts = {
    // "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE " (33): two blanks after the first word, one at
    // the end; Cyrillic "ДИ", "БЪ", "ЫБОРКИ", "БОЛ"
    .sizePromptHead =
        "BBE\x84\x88TE  O\x81\x9A"
        "EM B\x9B\x81\x8E\x90\x8A\x88, HE \x81\x8E\x8B"
        "EE "sv,
    .sizePromptTail = "  V1="sv,  // (5), after the record count
    // "BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    " (51): four blanks at the end;
    // Cyrillic "ДИ", "ЧИСЛО", "ЗРЯДОВ", "ГИ", the second "Г", "Ы", "БОЛ"
    .binPromptHead =
        "BBE\x84\x88TE \x97\x88\x91\x8B\x8E PA\x87\x90\x9F\x84\x8E\x82 \x83\x88"
        "CTO\x83PAMM\x9B, HO HE \x81\x8E\x8B"
        "EE    "sv,
    .binPromptTail = "   "sv,      // (3), after the limit
    .boundSeparator = "  -   "sv,  // (6)
    // "ОЖИДАЕМАЯ " (10, all Cyrillic)
    .expectedCaption = "\x8E\x86\x88\x84\x80\x85\x8C\x80\x9F "sv,
    // "НОРМАЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = " (33), "  S = " (6)
    .normalLegend =
        "\x8D\x8E\x90\x8C\x80\x8B\x9C\x8D\x9B\x89 \x87\x80\x8A\x8E\x8D \x8F\x8E "
        "\x82\x9B\x81\x8E\x90\x8A\x85: M = "sv,
    .normalLegendStdDev = "  S = "sv,
    // "ЗАКОН ГЕНЕРАТОРА: РАВНОМЕРНЫЙ НА (0, 1)" (39)
    .unitUniformLegend =
        "\x87\x80\x8A\x8E\x8D \x83\x85\x8D\x85\x90\x80\x92\x8E\x90\x80: "
        "\x90\x80\x82\x8D\x8E\x8C\x85\x90\x8D\x9B\x89 \x8D\x80 (0, 1)"sv,
    // "РАВНОМЕРНЫЙ ЗАКОН ПО ВЫБОРКЕ НА [" (33)
    .rangeUniformLegend =
        "\x90\x80\x82\x8D\x8E\x8C\x85\x90\x8D\x9B\x89 \x87\x80\x8A\x8E\x8D "
        "\x8F\x8E \x82\x9B\x81\x8E\x90\x8A\x85 \x8D\x80 ["sv,
    // "ПОКАЗАТЕЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = " (36)
    .exponentialLegend =
        "\x8F\x8E\x8A\x80\x87\x80\x92\x85\x8B\x9C\x8D\x9B\x89 "
        "\x87\x80\x8A\x8E\x8D \x8F\x8E \x82\x9B\x81\x8E\x90\x8A\x85: M = "sv,
    // The chart's, as designed, in ASCII: "Sampl geom. mean" labels the standard deviation.
    .chartFrequencyCaption = "Frequency"sv,
    .chartValueCaption = "Var"sv,
    .chartMeanCaption = "Sampl mean = "sv,
    .chartStdDevCaption = "Sampl geom. mean = "sv,
};

// The table's bound caption as long as the designed one; the frequency captions end where
// the designed ones do, so the numbers stand in the same column.
inline constexpr HistogramTexts EnglishHistogramTexts = {
    .sizePromptHead = "Enter the sample size, at most "sv,
    .sizePromptTail = "  V1="sv,
    .binPromptHead = "Enter the number of bins, at most "sv,
    .binPromptTail = "   "sv,
    .boundSeparator = "  -   "sv,
    .expectedCaption = "PROBABILITY"sv,
    .normalLegend = "Fitted normal distribution: mean = "sv,
    .normalLegendStdDev = ", std. dev. = "sv,
    .unitUniformLegend = "Generator's distribution: uniform on (0, 1)"sv,
    .rangeUniformLegend = "Fitted uniform distribution on [min, max] = ["sv,
    .exponentialLegend = "Fitted exponential distribution: mean = "sv,
    // The labels say what they show. "Value" ends at x = 638 on the 640-pixel screen.
    .chartFrequencyCaption = "Relative frequency"sv,
    .chartValueCaption = "Value"sv,
    .chartMeanCaption = "Sample mean = "sv,
    .chartStdDevCaption = "Sample std. dev. = "sv,
};

// The table of the run's language (language.h).
inline const HistogramTexts& histogramTexts() {
  return currentLanguage() == Language::English ? EnglishHistogramTexts : RussianHistogramTexts;
}

}  // namespace samples

#endif  // HISTOGRAM_HISTOGRAM_TEXTS_H_
