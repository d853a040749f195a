// The settings that make one histogram source four programs: the sample file, the
// chart's vertical-scale rule, the too-large message and the two table captions
// (histogram_texts.h). Nothing else differs between hist_h3, hist_h, hist_h1 and
// hist_h2.
#ifndef HISTOGRAM_BUILDS_H_
#define HISTOGRAM_BUILDS_H_

#include <string_view>

#include "histogram/chart_layout.h"
#include "histogram/histogram_texts.h"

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

inline constexpr HistogramBuild BuildH3 = {
    .programName = "hist_h3",
    .fileName = "h3",
    .scale = VerticalScale::Screen,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
    .writtenBy = "gen_normal",
};
inline constexpr HistogramBuild BuildH = {
    .programName = "hist_h",
    .fileName = "h",
    .scale = VerticalScale::HundredPixels,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
    .writtenBy = "gen_uniform01",
};
inline constexpr HistogramBuild BuildH1 = {
    .programName = "hist_h1",
    .fileName = "h1",
    .scale = VerticalScale::HundredPixels,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
    .writtenBy = "gen_uniform",
};
inline constexpr HistogramBuild BuildH2 = {
    .programName = "hist_h2",
    .fileName = "h2",
    .scale = VerticalScale::HundredPixels,
    .tooLargeText = histogram_texts::TooLargeH2,
    .boundCaption = histogram_texts::BoundCaptionH2,
    .frequencyCaption = histogram_texts::FrequencyCaptionH2,
    .writtenBy = "gen_exponential",
};

// Not constexpr, and never defined: reaching it while the compiler evaluates
// buildForFile is what makes an unknown name fail to compile.
void histogramFileMustBeH3HH1OrH2();

// The build named by its sample file, as the compile definition HISTOGRAM_FILE gives
// it ("h3", "h", "h1", "h2"), found while compiling; any other name does not compile.
consteval const HistogramBuild& buildForFile(std::string_view file) {
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    if (file == b->fileName) return *b;
  histogramFileMustBeH3HH1OrH2();
  return BuildH3;
}

}  // namespace samples

#endif  // HISTOGRAM_BUILDS_H_
