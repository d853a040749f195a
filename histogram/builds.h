// The settings that make one histogram source four programs: the sample file, the
// chart's vertical-scale rule, the too-large message and the two table captions.
// Nothing else differs between hist_h3, hist_h, hist_h1 and hist_h2.
//
// The texts are code page 866. In the first three builds they mix Latin capitals with
// the Cyrillic letters they look like; each comment gives the readable form, which
// letters are Cyrillic where that is not obvious, and the byte count.
#ifndef HISTOGRAM_BUILDS_H_
#define HISTOGRAM_BUILDS_H_

#include <string_view>

#include "histogram/chart.h"

namespace samples {

struct HistogramBuild {
  const char* programName;
  const char* fileName;
  VerticalScale scale;
  std::string_view tooLargeText;      // 21 bytes (24 in hist_h2)
  std::string_view boundCaption;      // 12 bytes, four spaces at the end
  std::string_view frequencyCaption;  // 10 bytes, three spaces at the end
  const char* writtenBy;              // the generator of the file, named when it is missing
};

namespace histogram_texts {

using namespace std::string_view_literals;

// "CЛИШКOM БОЛЬШOЙ OБЪEM" (21): Latin "C", "OM", the "O" in "БОЛЬШOЙ", "O" and "EM"
inline constexpr auto TooLarge =
    "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
    "EM"sv;
// "CЛИШКOM БОЛЬШOЙ OБЪEM !!" (24)
inline constexpr auto TooLargeH2 =
    "C\x8B\x88\x98\x8AOM \x81\x8E\x8B\x9C\x98O\x89 O\x81\x9A"
    "EM !!"sv;
// "ГPAHИЦА:    " (12): only Г, И, Ц and the last А Cyrillic
inline constexpr auto BoundCaption = "\x83PAH\x88\x96\x80:    "sv;
// "ЧACTOTA   " (10): only Ч Cyrillic
inline constexpr auto FrequencyCaption =
    "\x97"
    "ACTOTA   "sv;
// "Граница:    " (12): wholly Cyrillic
inline constexpr auto BoundCaptionH2 = "\x83\xE0\xA0\xAD\xA8\xE6\xA0:    "sv;
// "Частота   " (10): wholly Cyrillic
inline constexpr auto FrequencyCaptionH2 = "\x97\xA0\xE1\xE2\xAE\xE2\xA0   "sv;

}  // namespace histogram_texts

inline constexpr HistogramBuild BuildH3 = {"hist_h3",
                                           "h3",
                                           VerticalScale::Screen,
                                           histogram_texts::TooLarge,
                                           histogram_texts::BoundCaption,
                                           histogram_texts::FrequencyCaption,
                                           "gen_normal"};
inline constexpr HistogramBuild BuildH = {"hist_h",
                                          "h",
                                          VerticalScale::HundredPixels,
                                          histogram_texts::TooLarge,
                                          histogram_texts::BoundCaption,
                                          histogram_texts::FrequencyCaption,
                                          "gen_uniform01"};
inline constexpr HistogramBuild BuildH1 = {"hist_h1",
                                           "h1",
                                           VerticalScale::HundredPixels,
                                           histogram_texts::TooLarge,
                                           histogram_texts::BoundCaption,
                                           histogram_texts::FrequencyCaption,
                                           "gen_uniform"};
inline constexpr HistogramBuild BuildH2 = {"hist_h2",
                                           "h2",
                                           VerticalScale::HundredPixels,
                                           histogram_texts::TooLargeH2,
                                           histogram_texts::BoundCaptionH2,
                                           histogram_texts::FrequencyCaptionH2,
                                           "gen_exponential"};

// The build named by its sample file, as the compile definition HISTOGRAM_FILE gives
// it ("h3", "h", "h1", "h2"); nullptr for any other name.
constexpr const HistogramBuild* buildForFile(std::string_view file) {
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    if (file == b->fileName) return b;
  return nullptr;
}
// For the build's static check: under AddressSanitizer an address compared with nullptr
// is no constant expression, so this looks at the names alone.
constexpr bool isBuildFile(std::string_view file) {
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    if (file == b->fileName) return true;
  return false;
}

}  // namespace samples

#endif  // HISTOGRAM_BUILDS_H_
