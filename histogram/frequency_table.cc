/*
 * Turns bin counts into relative frequencies, finds the largest and formats the two table lines of
 * a bin. Values are kept as Real6 and widened to Extended for dividing, comparing and printing.
 */
#include "histogram/frequency_table.h"

#include "histogram/histogram_texts.h"
#include "lib/extended.h"
#include "lib/number_text.h"

namespace samples {

namespace {
constexpr int NumberWidth = 23;
// The frequency column: 47 blanks ahead of the designed 10-byte captions.
constexpr std::size_t FrequencyColumn = 57;
}  // namespace

Real6 relativeFrequency(std::int16_t count, std::int16_t V1) {
  return extendedToReal6(Extended(count) / Extended(V1));
}

Real6 maxRelFreq(const Real6* RelFreq, std::int16_t K) {
  Real6 result = real6Constant(-99999, 10);
  // Entries count from 1, so RelFreq[0] is not read.
  for (std::int16_t i = 1; i <= K; ++i)
    if (real6ToExtended(RelFreq[i]) > real6ToExtended(result)) result = RelFreq[i];
  return result;
}

std::string boundLine(std::string_view boundCaption, Real6 low, Real6 high) {
  std::string line(boundCaption);
  line += formatExponent(real6ToExtended(low), NumberWidth);
  line += histogramTexts().boundSeparator;
  line += formatExponent(real6ToExtended(high), NumberWidth);
  return line;
}

std::string frequencyLine(std::string_view frequencyCaption, Real6 relFreq) {
  // A caption of 57 bytes or more gets no blanks; without the test the unsigned subtraction would
  // wrap to a huge count.
  std::string line(
      frequencyCaption.size() < FrequencyColumn ? FrequencyColumn - frequencyCaption.size() : 0,
      ' ');
  line += frequencyCaption;
  line += formatExponent(real6ToExtended(relFreq), NumberWidth);
  return line;
}

}  // namespace samples
