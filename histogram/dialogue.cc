#include "histogram/dialogue.h"

namespace samples {

SizeAnswer judgeSampleSize(std::int32_t typed, std::int32_t recordCount) {
  if (typed > MaxSampleSize || typed > recordCount) return SizeAnswer::TooLarge;
  if (typed < 0) return SizeAnswer::AskAgain;
  return SizeAnswer::Accepted;
}

bool binCountAccepted(std::int32_t typed) { return typed >= 0 && typed <= MaxBinCount; }

}  // namespace samples
