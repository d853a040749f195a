#include "histogram/builds.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "histogram/dialogue.h"
#include "histogram/frequency_table.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::hexBytes;

// Look-alike letters cannot be checked by eye: every text against its byte count and
// its bytes.
TEST(HistogramTexts, BytesAndLengths) {
  struct Case {
    std::string_view text;
    std::size_t length;
    const char* hex;
  };
  using namespace histogram_texts;
  const Case Cases[] = {
      {TooLarge, 21, "43 8B 88 98 8A 4F 4D 20 81 8E 8B 9C 98 4F 89 20 4F 81 9A 45 4D"},
      {TooLargeH2, 24, "43 8B 88 98 8A 4F 4D 20 81 8E 8B 9C 98 4F 89 20 4F 81 9A 45 4D 20 21 21"},
      {BoundCaption, 12, "83 50 41 48 88 96 80 3A 20 20 20 20"},
      {FrequencyCaption, 10, "97 41 43 54 4F 54 41 20 20 20"},
      {BoundCaptionH2, 12, "83 E0 A0 AD A8 E6 A0 3A 20 20 20 20"},
      {FrequencyCaptionH2, 10, "97 A0 E1 E2 AE E2 A0 20 20 20"},
      {SizePromptHead, 33,
       "42 42 45 84 88 54 45 20 20 4F 81 9A 45 4D 20 42 9B 81 8E 90 8A 88 2C 20 48 45 20 81 8E "
       "8B 45 45 20"},
      {SizePromptTail, 5, "20 20 56 31 3D"},
      {BinPromptHead, 51,
       "42 42 45 84 88 54 45 20 97 88 91 8B 8E 20 50 41 87 90 9F 84 8E 82 20 83 88 43 54 4F 83 "
       "50 41 4D 4D 9B 2C 20 48 4F 20 48 45 20 81 8E 8B 45 45 20 20 20 20"},
      {BinPromptTail, 3, "20 20 20"},
      {BoundSeparator, 6, "20 20 2D 20 20 20"},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(c.length, c.text.size()) << hexBytes(c.text);
    EXPECT_EQ(c.hex, hexBytes(c.text));
  }
}

TEST(HistogramBuilds, SettingsOfTheFourPrograms) {
  struct Case {
    const HistogramBuild* build;
    const char* program;
    const char* file;
    VerticalScale scale;
    std::size_t tooLargeLength;
    bool cyrillicCaptions;
  };
  const Case Cases[] = {
      {&BuildH3, "hist_h3", "h3", VerticalScale::Screen, 21, false},
      {&BuildH, "hist_h", "h", VerticalScale::HundredPixels, 21, false},
      {&BuildH1, "hist_h1", "h1", VerticalScale::HundredPixels, 21, false},
      {&BuildH2, "hist_h2", "h2", VerticalScale::HundredPixels, 24, true},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(c.build, buildForFile(c.file));
    EXPECT_STREQ(c.program, c.build->programName);
    EXPECT_STREQ(c.file, c.build->fileName);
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
  EXPECT_EQ(nullptr, buildForFile("b"));
  EXPECT_EQ(nullptr, buildForFile("h4"));
}

}  // namespace
}  // namespace samples
