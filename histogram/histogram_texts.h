// Every text the histogram programs write, in one place, as the generator profiles keep
// theirs. The texts are code page 866. Most mix Latin capitals with the Cyrillic letters
// they look like; each comment gives the readable form, which letters are Cyrillic where
// that is not obvious, and the byte count.
#ifndef HISTOGRAM_HISTOGRAM_TEXTS_H_
#define HISTOGRAM_HISTOGRAM_TEXTS_H_

#include <string_view>

#include "lib/language.h"

namespace samples::histogram_texts {

using namespace std::string_view_literals;

// The sample size question: the head, the file's record count, the tail.
// "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE " (33): two blanks after the first word, one at the
// end; Cyrillic "ДИ", "БЪ", "ЫБОРКИ", "БОЛ"
inline constexpr auto SizePromptHead =
    "BBE\x84\x88TE  O\x81\x9A"
    "EM B\x9B\x81\x8E\x90\x8A\x88, HE \x81\x8E\x8B"
    "EE "sv;
// "  V1=" (5), after the record count
inline constexpr auto SizePromptTail = "  V1="sv;

// The bin-count question: the head, the limit 39, the tail.
// "BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    " (51): four blanks at the end;
// Cyrillic "ДИ", "ЧИСЛО", "ЗРЯДОВ", "ГИ", the second "Г", "Ы", "БОЛ"
inline constexpr auto BinPromptHead =
    "BBE\x84\x88TE \x97\x88\x91\x8B\x8E PA\x87\x90\x9F\x84\x8E\x82 \x83\x88"
    "CTO\x83PAMM\x9B, HO HE \x81\x8E\x8B"
    "EE    "sv;
// "   " (3), after the limit; K is typed on the prompt's line
inline constexpr auto BinPromptTail = "   "sv;

// A sample size above the limit; the next prompt follows on the same line.
// "CЛИШКOM БОЛЬШOЙ OБЪEM" (21): Latin "C", "OM", the "O" in "БОЛЬШOЙ", "O" and "EM"
inline constexpr auto TooLarge =
    "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
    "EM"sv;
// "CЛИШКOM БОЛЬШOЙ OБЪEM !!" (24), hist_h2
inline constexpr auto TooLargeH2 =
    "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
    "EM !!"sv;

// The table's captions.
// "ГPAHИЦА:    " (12): only Г, И, Ц and the last А Cyrillic
inline constexpr auto BoundCaption = "\x83PAH\x88\x96\x80:    "sv;
// "ЧACTOTA   " (10): only Ч Cyrillic
inline constexpr auto FrequencyCaption =
    "\x97"
    "ACTOTA   "sv;
// "Граница:    " (12): wholly Cyrillic, hist_h2
inline constexpr auto BoundCaptionH2 = "\x83\xE0\xA0\xAD\xA8\xE6\xA0:    "sv;
// "Частота   " (10): wholly Cyrillic, hist_h2
inline constexpr auto FrequencyCaptionH2 = "\x97\xA0\xE1\xE2\xAE\xE2\xA0   "sv;

inline constexpr auto BoundSeparator = "  -   "sv;  // (6): between the two bounds of a bin
inline constexpr int FrequencyIndent = 47;          // blanks ahead of the frequency caption

// With --fit, the caption of the third line of each bin, before the law's expected
// relative frequency, in the place of the frequency caption: "ОЖИДАЕМАЯ " (10, all
// Cyrillic) and its English form (10).
inline constexpr const char* ExpectedCaption = "\x8E\x86\x88\x84\x80\x85\x8C\x80\x9F ";
inline constexpr const char* ExpectedCaptionEnglish = "EXPECTED  ";

// The English forms, plain ASCII; the table's captions in capitals as the designed ones
// (and the --fit caption), each as long as its designed text, on which the columns rest.
inline constexpr auto EnglishSizePromptHead = "Enter the sample size, at most "sv;
inline constexpr auto EnglishTooLarge = "Sample size too large. "sv;
inline constexpr auto EnglishBoundCaption = "BOUNDS:     "sv;  // (12)
inline constexpr auto EnglishFrequencyCaption = "FREQUENCY "sv;  // (10)
inline constexpr TextPair EnglishTexts[] = {
    {SizePromptHead, EnglishSizePromptHead},
    {SizePromptTail, "  V1="sv},
    {BinPromptHead, "Enter the number of bins, at most "sv},
    {BinPromptTail, "   "sv},
    {TooLarge, EnglishTooLarge},
    {TooLargeH2, EnglishTooLarge},
    {BoundCaption, EnglishBoundCaption},
    {FrequencyCaption, EnglishFrequencyCaption},
    {BoundCaptionH2, EnglishBoundCaption},
    {FrequencyCaptionH2, EnglishFrequencyCaption},
    {BoundSeparator, BoundSeparator},
    {ExpectedCaption, ExpectedCaptionEnglish},
};

// A designed text above in the run's language.
inline std::string_view inRunLanguage(std::string_view designed) {
  return samples::inRunLanguage(designed, EnglishTexts);
}

}  // namespace samples::histogram_texts

#endif  // HISTOGRAM_HISTOGRAM_TEXTS_H_
