// The two questions of the histogram program: how many values of the sample file to
// take (V1) and how many bins to draw (K), with their code page 866 prompts and the
// rules by which a typed answer is judged.
//
// Answers are judged by the full 32-bit value that readInteger gives, never by its low
// 16 bits, so 65537 is refused rather than taken as 1. A negative answer is refused and
// the question comes again without a message. A muted console reads 0, which both rules
// accept, so no question is asked forever once ioErrorCode is set: the run then ends
// with the error stop (V1 = 0 at the mean, K = 0 at the bin width).
#ifndef HISTOGRAM_DIALOGUE_H_
#define HISTOGRAM_DIALOGUE_H_

#include <cstdint>
#include <string_view>

#include "lib/sample_file.h"

namespace samples {

inline constexpr std::int16_t MaxBinCount = 39;

namespace histogram_texts {

using namespace std::string_view_literals;

// "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE " (33): two blanks after the first word, one at the
// end; Cyrillic "ДИ", "БЪ", "ЫБОРКИ", "БОЛ"
inline constexpr auto SizePromptHead =
    "BBE\x84\x88TE  O\x81\x9A"
    "EM B\x9B\x81\x8E\x90\x8A\x88, HE \x81\x8E\x8B"
    "EE "sv;
// "  V1=" (5), after the record count
inline constexpr auto SizePromptTail = "  V1="sv;
// "BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    " (51): four blanks at the end;
// Cyrillic "ДИ", "ЧИСЛО", "ЗРЯДОВ", "ГИ", the second "Г", "Ы", "БОЛ"
inline constexpr auto BinPromptHead =
    "BBE\x84\x88TE \x97\x88\x91\x8B\x8E PA\x87\x90\x9F\x84\x8E\x82 \x83\x88"
    "CTO\x83PAMM\x9B, HO HE \x81\x8E\x8B"
    "EE    "sv;
// "   " (3), after the limit; K is typed on the prompt's line
inline constexpr auto BinPromptTail = "   "sv;

}  // namespace histogram_texts

enum class SizeAnswer { Accepted, TooLarge, AskAgain };

// V1 above 500 or above the file's record count is too large (the build's message, then
// the prompt again); below 0 it is asked again; 0..recordCount is taken.
SizeAnswer judgeSampleSize(std::int32_t typed, std::int32_t recordCount);

// K from 0 to 39 is taken; anything else is asked again without a message.
bool binCountAccepted(std::int32_t typed);

}  // namespace samples

#endif  // HISTOGRAM_DIALOGUE_H_
