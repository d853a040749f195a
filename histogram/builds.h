// The settings that make one histogram source four programs: the sample file, the
// chart's vertical-scale rule, the law --fit fits, and the too-large message and the two
// table captions in Russian (histogram_texts.h; the English ones are common to the four).
// Nothing else differs between hist_h3, hist_h, hist_h1 and hist_h2.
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
  const SampleFileType* file;  // its records Real6
  VerticalScale scale;
  LawFamily law;              // the law --fit fits to the sample
  const BuildTexts* russian;  // too-large text of 21 bytes (24 in hist_h2), captions of 12, 10
};

inline constexpr HistogramBuild BuildH3 = {
    .programName = "hist_h3",
    .file = &SampleH3,
    .scale = VerticalScale::Screen,
    .law = LawFamily::Normal,
    .russian = &RussianBuildTexts,
};
inline constexpr HistogramBuild BuildH = {
    .programName = "hist_h",
    .file = &SampleH,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::UnitUniform,
    .russian = &RussianBuildTexts,
};
inline constexpr HistogramBuild BuildH1 = {
    .programName = "hist_h1",
    .file = &SampleH1,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::RangeUniform,
    .russian = &RussianBuildTexts,
};
inline constexpr HistogramBuild BuildH2 = {
    .programName = "hist_h2",
    .file = &SampleH2,
    .scale = VerticalScale::HundredPixels,
    .law = LawFamily::Exponential,
    .russian = &RussianBuildTextsH2,
};

// The build's texts in the run's language (language.h).
inline const BuildTexts& buildTexts(const HistogramBuild& build) {
  return currentLanguage() == Language::English ? EnglishBuildTexts : *build.russian;
}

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
