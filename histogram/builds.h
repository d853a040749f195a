// The settings that make one histogram source four programs: the sample file, the
// chart's vertical-scale rule, the too-large message and the two table captions
// (histogram_texts.h). Nothing else differs between hist_h3, hist_h, hist_h1 and
// hist_h2.
#ifndef HISTOGRAM_BUILDS_H_
#define HISTOGRAM_BUILDS_H_

#include <string_view>

#include "histogram/chart_layout.h"
#include "histogram/fitted_law.h"
#include "histogram/histogram_texts.h"
#include "lib/sample_file.h"

namespace samples {

struct HistogramBuild {
  const char* programName;
  const SampleFileType* file;         // its records Real6
  VerticalScale scale;
  LawFamily law;                      // the law --fit fits to the sample
  std::string_view tooLargeText;      // 21 bytes (24 in hist_h2)
  std::string_view boundCaption;      // 12 bytes, four spaces at the end
  std::string_view frequencyCaption;  // 10 bytes, three spaces at the end
};

inline constexpr HistogramBuild BuildH3 = {
    .programName = "hist_h3",
    .file = &SampleH3,
    .scale = VerticalScale::Screen,
    .law = LawFamily::Normal,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
};
inline constexpr HistogramBuild BuildH = {
    .programName = "hist_h",
    .file = &SampleH,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::UnitUniform,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
};
inline constexpr HistogramBuild BuildH1 = {
    .programName = "hist_h1",
    .file = &SampleH1,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::RangeUniform,
    .tooLargeText = histogram_texts::TooLarge,
    .boundCaption = histogram_texts::BoundCaption,
    .frequencyCaption = histogram_texts::FrequencyCaption,
};
inline constexpr HistogramBuild BuildH2 = {
    .programName = "hist_h2",
    .file = &SampleH2,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::Exponential,
    .tooLargeText = histogram_texts::TooLargeH2,
    .boundCaption = histogram_texts::BoundCaptionH2,
    .frequencyCaption = histogram_texts::FrequencyCaptionH2,
};

// Not constexpr, and never defined: reaching it while the compiler evaluates
// buildForFile is what makes an unknown name fail to compile.
void histogramFileMustBeH3HH1OrH2();

// The build named by its sample file, as the compile definition HISTOGRAM_FILE gives
// it ("h3", "h", "h1", "h2"), found while compiling; any other name does not compile.
consteval const HistogramBuild& buildForFile(std::string_view file) {
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2})
    if (file == b->file->name) return *b;
  histogramFileMustBeH3HH1OrH2();
  return BuildH3;
}

}  // namespace samples

#endif  // HISTOGRAM_BUILDS_H_
