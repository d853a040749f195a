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
  using namespace histogram_texts;
  for (;;) {
    writeText(histogram_texts::inRunLanguage(SizePromptHead));
    writeInteger(file.recordCount());
    writeText(histogram_texts::inRunLanguage(SizePromptTail));
    endLine();
    flushOutput();
    const std::int32_t typed = readInteger();  // leaves the rest of its line
    const SizeAnswer answer = judgeSampleSize(typed, file.recordCount());
    if (answer == SizeAnswer::Accepted) return static_cast<std::int16_t>(typed);  // 0..500
    if (answer == SizeAnswer::TooLarge) {
      writeText(histogram_texts::inRunLanguage(build.tooLargeText));  // the next prompt follows
      flushOutput();
    }
  }
}

std::int16_t askBinCount() {
  using namespace histogram_texts;
  for (;;) {
    writeText(histogram_texts::inRunLanguage(BinPromptHead));
    writeInteger(MaxBinCount);
    writeText(histogram_texts::inRunLanguage(BinPromptTail));
    flushOutput();
    const std::int32_t typed = readInteger();
    skipLine();
    if (binCountAccepted(typed)) return static_cast<std::int16_t>(typed);  // 0..39
  }
}

}  // namespace samples
