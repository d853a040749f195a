/*
 * Checks the division, the maximum search and the exact text of the table lines. Expected numbers
 * are given as Real6 values and expected lines as whole strings, so a shift of one column fails a
 * test.
 */
#include "histogram/frequency_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "histogram/binning.h"
#include "histogram/histogram_texts.h"
#include "lib/extended.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

using samples_test::r6;

TEST(RelativeFrequency, DividesByTheSampleSize) {
  EXPECT_EQ(real6Constant(1, 2), relativeFrequency(2, 4));
  EXPECT_EQ(real6Constant(1, 3), relativeFrequency(1, 3));
  // A zero count gives the value whose six bytes are all zero, the same as Real6{}.
  EXPECT_EQ(Real6{}, relativeFrequency(0, 7));
  EXPECT_EQ(r6(1), relativeFrequency(500, 500));
}

TEST(MaxRelFreq, StrictMaximumFromMinus9999Point9) {
  const Real6 start{{0x8E, 0x9A, 0x99, 0x99, 0x3F, 0x9C}};
  // Value-initialized, so unset entries are zero. The call below with data() + 3 and K = 5 relies
  // on this: it reads entries 4 to 8.
  std::array<Real6, BinArrayLength> RelFreq{};
  EXPECT_EQ(start, maxRelFreq(RelFreq.data(), 0));
  RelFreq[1] = real6Constant(1, 4);
  RelFreq[2] = real6Constant(1, 2);
  RelFreq[3] = real6Constant(1, 4);
  EXPECT_EQ(real6Constant(1, 2), maxRelFreq(RelFreq.data(), 3));
  // With K = 1 the larger entry 2 is out of reach, so the result is 1/4.
  EXPECT_EQ(real6Constant(1, 4), maxRelFreq(RelFreq.data(), 1));
  // All zero: zero beats the starting value.
  EXPECT_EQ(Real6{}, maxRelFreq(RelFreq.data() + 3, 5));
  // Entries past K are not looked at.
  RelFreq[MaxBinCount + 1] = r6(1);
  // The 1 stands one entry past K; reading it would give 1 in place of 1/2.
  EXPECT_EQ(real6Constant(1, 2), maxRelFreq(RelFreq.data(), MaxBinCount));
}

TEST(MaxRelFreq, KeepsTheFirstOfEqualValuesBytes) {
  // -0 and +0 compare equal; the strict test keeps the first one seen.
  std::array<Real6, 4> RelFreq{};
  // Minus zero exceeds the starting value and is taken; plus zero does not exceed it, so the sign
  // byte survives in the result.
  RelFreq[1] = Real6{{0x00, 0, 0, 0, 0, 0x80}};
  RelFreq[2] = Real6{};
  EXPECT_EQ(RelFreq[1], maxRelFreq(RelFreq.data(), 2));
}

TEST(FrequencyTable, LinesOfTheExampleBins) {
  const std::string_view bound = RussianBuildTexts.boundCaption;
  // A positive number has a blank in the sign place, which keeps the width at 23.
  EXPECT_EQ(std::string(bound) + " 1.00000000000000E+0000  -    2.50000000000000E+0000",
            boundLine(bound, r6(1), real6Constant(5, 2)));
  // -1/8 is -0.125, printed as -1.25E-0001; the minus takes the place of the blank.
  EXPECT_EQ(std::string(bound) + "-1.25000000000000E-0001  -    1.00000000000000E+0004",
            boundLine(bound, real6Constant(-1, 8), r6(10000)));
  const std::string_view h2 = RussianBuildTextsH2.frequencyCaption;
  // The caption has 10 bytes, so 57 - 10 = 47 blanks precede it.
  EXPECT_EQ(std::string(47, ' ') + std::string(h2) + " 5.00000000000000E-0001",
            frequencyLine(h2, real6Constant(1, 2)));
  EXPECT_EQ(std::string(47, ' ') + std::string(RussianBuildTexts.frequencyCaption) +
                " 0.00000000000000E+0000",
            frequencyLine(RussianBuildTexts.frequencyCaption, Real6{}));
  // 12 + 23 + 6 + 23 and 47 + 10 + 23 bytes.
  EXPECT_EQ(64u, boundLine(RussianBuildTextsH2.boundCaption, r6(1), r6(2)).size());
  EXPECT_EQ(80u, frequencyLine(h2, r6(1)).size());
}

// Every frequency caption, of any length, ends where the designed ones do: the numbers
// of all the table's lines stand in one column, 23 bytes from 57.
TEST(FrequencyTable, NumbersInOneColumnWhateverTheCaption) {
  // The captions differ in length: "RELATIVE FREQUENCY" has 18 bytes and gets 39 blanks,
  // "PROBABILITY" has 11 and gets 46.
  for (const std::string_view caption :
       {RussianBuildTexts.frequencyCaption, RussianBuildTextsH2.frequencyCaption,
        RussianHistogramTexts.expectedCaption, EnglishBuildTexts.frequencyCaption,
        EnglishHistogramTexts.expectedCaption}) {
    const std::string line = frequencyLine(caption, real6Constant(1, 4));
    EXPECT_EQ(
        std::string(57 - caption.size(), ' ') + std::string(caption) + " 2.50000000000000E-0001",
        line);
  }
}

}  // namespace
}  // namespace samples
