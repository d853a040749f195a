// The two questions of the histogram program: how many values of the sample file to
// take (V1) and how many bins to draw (K), asked until an answer is taken, and the rules
// by which a typed answer is judged (the prompts are in histogram_texts.h).
//
// Answers are judged by the full 32-bit value that readInteger gives, never by its low
// 16 bits, so 65537 is refused rather than taken as 1. A negative answer is refused and
// the question comes again without a message. A muted console reads 0, which both rules
// accept, so no question is asked forever once ioErrorCode is set: the run then ends
// with the error stop (V1 = 0 at the mean, K = 0 at the bin width).
#ifndef HISTOGRAM_DIALOGUE_H_
#define HISTOGRAM_DIALOGUE_H_

#include <cstdint>

#include "histogram/binning.h"
#include "histogram/builds.h"
#include "lib/sample_file.h"

namespace samples {

enum class SizeAnswer { Accepted, TooLarge, AskAgain };

// V1 above 500 or above the file's record count is too large (the build's message, then
// the prompt again); below 0 it is asked again; 0..recordCount is taken.
SizeAnswer judgeSampleSize(std::int32_t typed, std::int32_t recordCount);

// K from 0 to MaxBinCount (39) is taken; anything else is asked again without a message.
bool binCountAccepted(std::int32_t typed);

// The size question until V1 is taken: the prompt with the file's record count, a line
// end, the answer (the rest of its line left unread); a too-large answer writes the
// build's message, and the next prompt follows it on the same line.
std::int16_t askSampleSize(SampleFile& file, const HistogramBuild& build);

// The bin-count question until K is taken: the prompt with 39 (no line end, K is typed on
// its line), the answer, the rest of its line skipped.
std::int16_t askBinCount();

}  // namespace samples

#endif  // HISTOGRAM_DIALOGUE_H_
