#include "histogram/builds.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "histogram/histogram_texts.h"
#include "lib/language.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::cp866;
using samples_test::hexBytes;

// Look-alike letters cannot be checked by eye: every text against its byte count and
// the code page 866 bytes of its readable form, Latin and Cyrillic letters as they stand.
TEST(HistogramTexts, BytesOfTheReadableText) {
  struct Case {
    std::string_view text;
    std::size_t length;
    const char* readable;
  };
  using namespace histogram_texts;
  const Case Cases[] = {
      {SizePromptHead, 33, "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE "},
      {SizePromptTail, 5, "  V1="},
      {BinPromptHead, 51, "BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    "},
      {BinPromptTail, 3, "   "},
      {TooLarge, 21, "CЛИШКOM БОЛЬШOЙ OБЪEM"},
      {TooLargeH2, 24, "CЛИШКOM БОЛЬШOЙ OБЪEM !!"},
      {BoundCaption, 12, "ГPAHИЦА:    "},
      {FrequencyCaption, 10, "ЧACTOTA   "},
      {BoundCaptionH2, 12, "Граница:    "},
      {FrequencyCaptionH2, 10, "Частота   "},
      {BoundSeparator, 6, "  -   "},
      {ExpectedCaption, 10, "ОЖИДАЕМАЯ "},
      {ExpectedCaptionEnglish, 10, "EXPECTED  "},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(c.length, c.text.size()) << c.readable;
    EXPECT_EQ(hexBytes(cp866(c.readable)), hexBytes(c.text)) << c.readable;
  }
}


// Every text a histogram writes has its English form, plain ASCII; the captions keep
// their designed lengths, on which the table's columns rest.
TEST(HistogramTexts, EveryTextHasItsEnglishForm) {
  using namespace histogram_texts;
  const std::string_view Designed[] = {SizePromptHead, SizePromptTail,   BinPromptHead,
                                       BinPromptTail,  TooLarge,         TooLargeH2,
                                       BoundCaption,   FrequencyCaption, BoundCaptionH2,
                                       FrequencyCaptionH2, BoundSeparator, ExpectedCaption};
  for (const std::string_view text : Designed) {
    const TextPair* pair = nullptr;
    for (const TextPair& p : EnglishTexts)
      if (p.russian == text) pair = &p;
    ASSERT_NE(nullptr, pair) << hexBytes(text);
    EXPECT_FALSE(pair->english.empty());
    for (char c : pair->english) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << pair->english;
  }
  for (const HistogramBuild* b : {&BuildH3, &BuildH, &BuildH1, &BuildH2}) {
    setLanguage(Language::English);
    const std::string_view bound = inRunLanguage(b->boundCaption);
    const std::string_view frequency = inRunLanguage(b->frequencyCaption);
    const std::string_view tooLarge = inRunLanguage(b->tooLargeText);
    setLanguage(Language::Russian);
    EXPECT_EQ("BOUNDS:     ", bound) << b->programName;
    EXPECT_EQ("FREQUENCY ", frequency) << b->programName;
    EXPECT_EQ("Sample size too large. ", tooLarge) << b->programName;
    EXPECT_EQ(b->boundCaption, inRunLanguage(b->boundCaption));
  }
}

// A file name as a template argument, so that the lookup can be tried at compile time.
template <std::size_t N>
struct FileName {
  char text[N];
  constexpr FileName(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// Whether buildForFile(name) compiles.
template <FileName Name>
constexpr bool IsBuildFile = requires {
  typename std::integral_constant<const HistogramBuild*, &buildForFile(Name.view())>;
};

static_assert(IsBuildFile<"h3"> && IsBuildFile<"h"> && IsBuildFile<"h1"> && IsBuildFile<"h2">);
static_assert(!IsBuildFile<"b"> && !IsBuildFile<"h4"> && !IsBuildFile<"H3"> && !IsBuildFile<"">);

TEST(HistogramBuilds, SettingsOfTheFourPrograms) {
  struct Case {
    const HistogramBuild* build;
    const HistogramBuild* found;
    const char* program;
    const char* file;
    VerticalScale scale;
    std::size_t tooLargeLength;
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
    EXPECT_EQ(c.tooLargeLength, c.build->tooLargeText.size()) << c.file;
    EXPECT_EQ(c.cyrillicCaptions ? histogram_texts::BoundCaptionH2 : histogram_texts::BoundCaption,
              c.build->boundCaption)
        << c.file;
    EXPECT_EQ(c.cyrillicCaptions ? histogram_texts::FrequencyCaptionH2
                                 : histogram_texts::FrequencyCaption,
              c.build->frequencyCaption)
        << c.file;
  }
}

}  // namespace
}  // namespace samples
