// The frequency table printed after the bin-count question: for each bin a line with
// the bound caption and the two bounds, and a line with the frequency caption and the
// relative frequency, the numbers in the E-format of width 23. Also the largest
// relative frequency, which scales the chart.
//
// Relative frequencies are divided by V1, the typed sample size.
#ifndef HISTOGRAM_FREQUENCY_TABLE_H_
#define HISTOGRAM_FREQUENCY_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/real6.h"

namespace samples {

// Real6(count / V1). REQUIRES: V1 != 0
Real6 relativeFrequency(std::int16_t count, std::int16_t V1);

// The largest of RelFreq[1..K] by strict comparison, starting from the Real6 nearest
// -9999.9 (bytes 8E 9A 99 99 3F 9C), which is also the result for K = 0.
Real6 maxRelFreq(const Real6* RelFreq, std::int16_t K);

// The two lines of bin i, without their line ends: caption, low bound, "  -   ", high
// bound; the caption ending at column 57 (after 47 blanks for the designed 10 bytes),
// relative frequency.
std::string boundLine(std::string_view boundCaption, Real6 low, Real6 high);
std::string frequencyLine(std::string_view frequencyCaption, Real6 relFreq);

}  // namespace samples

#endif  // HISTOGRAM_FREQUENCY_TABLE_H_
