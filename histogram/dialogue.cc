/*
 * Each of the two console questions is a loop that prompts, reads an integer and returns only when
 * a separate judging function accepts it. Those functions do no input or output, so the limits can
 * be tested without a console. Narrowing to 16 bits comes after acceptance, when the value is
 * known to fit.
 */
#include "histogram/dialogue.h"

#include "histogram/histogram_texts.h"
#include "lib/console.h"

namespace samples {

SizeAnswer judgeSampleSize(std::int32_t typed, std::int32_t recordCount) {
  if (typed > MaxSampleSize || typed > recordCount) return SizeAnswer::TooLarge;
  if (typed < 0) return SizeAnswer::AskAgain;
  return SizeAnswer::Accepted;
}

bool binCountAccepted(std::int32_t typed) { return typed >= 0 && typed <= MaxBinCount; }

std::int16_t askSampleSize(SampleFile& file, const HistogramBuild& build) {
  const HistogramTexts& texts = histogramTexts();
  for (;;) {
    writeText(texts.sizePromptHead);
    writeInteger(file.recordCount());
    writeText(texts.sizePromptTail);
    endLine();
    flushOutput();
    const std::int32_t typed = readInteger();  // leaves the rest of its line
    const SizeAnswer answer = judgeSampleSize(typed, file.recordCount());
    if (answer == SizeAnswer::Accepted) return static_cast<std::int16_t>(typed);  // 0..500
    if (answer == SizeAnswer::TooLarge) {
      writeText(buildTexts(build).tooLarge);  // the next prompt follows
      flushOutput();
    }
  }
}

std::int16_t askBinCount() {
  const HistogramTexts& texts = histogramTexts();
  for (;;) {
    writeText(texts.binPromptHead);
    writeInteger(MaxBinCount);
    writeText(texts.binPromptTail);
    flushOutput();
    const std::int32_t typed = readInteger();
    // Runs before the answer is judged, so a refused line is dropped whole: from "50 20", 50 is
    // refused and 20 never answers the repeated prompt.
    skipLine();
    if (binCountAccepted(typed)) return static_cast<std::int16_t>(typed);  // 0..39
  }
}

}  // namespace samples
