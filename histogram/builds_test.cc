/*
 * Pins down the constant data behind the four histogram programs. The text tests compare each
 * Russian string with its bytes and check that the English tables are complete, plain ASCII and
 * chosen by the current language. The build tests check each program's settings, and try the
 * lookup by file name inside a requires expression, so that a name it must reject becomes a false
 * value instead of a compile error.
 */
#include "histogram/builds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "histogram/histogram_texts.h"
#include "lib/language.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::cp866;
using samples_test::hexBytes;

// Look-alike letters cannot be checked by eye: every Russian text against its byte count
// and the code page 866 bytes of its readable form, Latin and Cyrillic letters as they
// stand.
TEST(HistogramTexts, BytesOfTheReadableText) {
  struct Case {
    std::string_view text;
    std::size_t length;
    const char* readable;
  };
  const HistogramTexts& t = RussianHistogramTexts;
  const Case Cases[] = {
      {t.sizePromptHead, 33, "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE "},
      {t.sizePromptTail, 5, "  V1="},
      {t.binPromptHead, 51, "BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    "},
      {t.binPromptTail, 3, "   "},
      {RussianBuildTexts.tooLarge, 21, "CЛИШКOM БОЛЬШOЙ OБЪEM"},
      {RussianBuildTextsH2.tooLarge, 24, "CЛИШКOM БОЛЬШOЙ OБЪEM !!"},
      {RussianBuildTexts.boundCaption, 12, "ГPAHИЦА:    "},
      {RussianBuildTexts.frequencyCaption, 10, "ЧACTOTA   "},
      {RussianBuildTextsH2.boundCaption, 12, "Граница:    "},
      {RussianBuildTextsH2.frequencyCaption, 10, "Частота   "},
      {t.boundSeparator, 6, "  -   "},
      {t.expectedCaption, 10, "ОЖИДАЕМАЯ "},
      {t.normalLegend, 33, "НОРМАЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = "},
      {t.normalLegendStdDev, 6, "  S = "},
      {t.unitUniformLegend, 39, "ЗАКОН ГЕНЕРАТОРА: РАВНОМЕРНЫЙ НА (0, 1)"},
      {t.rangeUniformLegend, 33, "РАВНОМЕРНЫЙ ЗАКОН ПО ВЫБОРКЕ НА ["},
      {t.exponentialLegend, 36, "ПОКАЗАТЕЛЬНЫЙ ЗАКОН ПО ВЫБОРКЕ: M = "},
      {t.chartFrequencyCaption, 9, "Frequency"},
      {t.chartValueCaption, 3, "Var"},
      {t.chartMeanCaption, 13, "Sampl mean = "},
      {t.chartStdDevCaption, 19, "Sampl geom. mean = "},
  };
  for (const Case& c : Cases) {
    // The length is written out by hand because readable cannot supply it: in UTF-8 a Cyrillic
    // letter takes two bytes, in code page 866 one.
    EXPECT_EQ(c.length, c.text.size()) << c.readable;
    // Catches what the length cannot: a Latin C is 0x43 and the Cyrillic letter that looks the
    // same is 0x91, so swapping them keeps the byte count.
    EXPECT_EQ(hexBytes(cp866(c.readable)), hexBytes(c.text)) << c.readable;
  }
}

// Both tables hold every text, the English ones plain ASCII; in English the four builds
// share their texts, in Russian hist_h2 has its own.
TEST(HistogramTexts, EveryTextHasBothForms) {
  // One list serves both languages, so index k means the same text in each; a text added to either
  // struct is checked only once it is listed here.
  auto textsOf = [](const HistogramTexts& t, const BuildTexts& b) {
    return std::vector<std::string_view>{
        t.sizePromptHead,    t.sizePromptTail,     t.binPromptHead,      t.binPromptTail,
        t.boundSeparator,    t.expectedCaption,    t.normalLegend,       t.normalLegendStdDev,
        t.unitUniformLegend, t.rangeUniformLegend, t.exponentialLegend,  t.chartFrequencyCaption,
        t.chartValueCaption, t.chartMeanCaption,   t.chartStdDevCaption, b.tooLarge,
        b.boundCaption,      b.frequencyCaption};
  };
  const std::vector<std::string_view> russian = textsOf(RussianHistogramTexts, RussianBuildTexts);
  const std::vector<std::string_view> english = textsOf(EnglishHistogramTexts, EnglishBuildTexts);
  // ASSERT, not EXPECT: the loop below indexes russian by the size of english.
  ASSERT_EQ(russian.size(), english.size());
  for (std::size_t k = 0; k < english.size(); ++k) {
    EXPECT_FALSE(russian[k].empty()) << k;
    EXPECT_FALSE(english[k].empty()) << k;
    // The cast matters where char is signed: a byte such as 0x91 would be negative there and pass
    // as less than 0x80.
    for (char c : english[k]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << english[k];
  }
  EXPECT_EQ(12u, EnglishBuildTexts.boundCaption.size());  // the bounds' column, as designed
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2}) {
    // The language is state shared by the whole process, so each round sets it before looking at
    // the tables. The test leaves it at Russian.
    setLanguage(Language::English);
    EXPECT_EQ(&EnglishBuildTexts, &buildTexts(*b)) << b->programName;
    EXPECT_EQ(&EnglishHistogramTexts, &histogramTexts());
    setLanguage(Language::Russian);
    // Addresses are compared, not contents, so this proves which table was picked: for BuildH2 it
    // is RussianBuildTextsH2, for the other three RussianBuildTexts.
    EXPECT_EQ(b->russian, &buildTexts(*b)) << b->programName;
    EXPECT_EQ(&RussianHistogramTexts, &histogramTexts());
  }
}

// A file name as a template argument, so that the lookup can be tried at compile time.
template <std::size_t N>
struct FileName {
  // Public because C++20 accepts a class as the type of a template parameter only if its members
  // are public.
  char text[N];
  // Not explicit, so that IsBuildFile<"h3"> can convert the literal; N is deduced as 3, the
  // closing null included.
  constexpr FileName(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  // Drops the null again: "h3" gives a view of 2 characters and "" an empty one, as a comparison
  // with the build's file name needs.
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// Whether buildForFile(name) compiles.
template <FileName Name>
constexpr bool IsBuildFile = requires {
  typename std::integral_constant<const HistogramBuild*, &buildForFile(Name.view())>;
};

static_assert(IsBuildFile<"h3"> && IsBuildFile<"h"> && IsBuildFile<"h1"> && IsBuildFile<"h2">);
// For these names the loop in buildForFile finds no match and reaches a function that is not
// constexpr, so the call is no constant expression and the requires yields false. "H3" shows that
// case counts.
static_assert(!IsBuildFile<"b"> && !IsBuildFile<"h4"> && !IsBuildFile<"H3"> && !IsBuildFile<"">);

TEST(HistogramBuilds, SettingsOfTheFourPrograms) {
  struct Case {
    const HistogramBuild* build;
    // buildForFile is consteval, so the lookup is done while compiling; the test run only compares
    // the address it gave.
    const HistogramBuild* found;
    const char* program;
    const char* file;
    VerticalScale scale;
    std::size_t tooLargeLength;
    // Selects the Russian table expected for the build: true for RussianBuildTextsH2, false for
    // RussianBuildTexts.
    bool cyrillicCaptions;
  };
  const Case Cases[] = {
      {&BuildH3, &buildForFile("h3"), "hist_h3", "h3", VerticalScale::Screen, 21, false},
      {&BuildH, &buildForFile("h"), "hist_h", "h", VerticalScale::HundredPixels, 21, false},
      {&BuildH1, &buildForFile("h1"), "hist_h1", "h1", VerticalScale::HundredPixels, 21, false},
      {&BuildH2, &buildForFile("h2"), "hist_h2", "h2", VerticalScale::HundredPixels, 24, true},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(c.build, c.found) << c.file;
    EXPECT_STREQ(c.program, c.build->programName);
    EXPECT_EQ(c.file, c.build->file->name);
    EXPECT_EQ(c.scale, c.build->scale) << c.file;
    EXPECT_EQ(c.tooLargeLength, c.build->russian->tooLarge.size()) << c.file;
    EXPECT_EQ(c.cyrillicCaptions ? &RussianBuildTextsH2 : &RussianBuildTexts, c.build->russian)
        << c.file;
  }
}

}  // namespace
}  // namespace samples
