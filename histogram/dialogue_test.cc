#include "histogram/dialogue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace samples {
namespace {

TEST(JudgeSampleSize, FullWidthAnswers) {
  struct Case {
    std::int32_t typed, records;
    SizeAnswer expected;
  };
  const Case Cases[] = {
      {200, 200, SizeAnswer::Accepted},  // the record count itself
      {201, 200, SizeAnswer::TooLarge},  // one more
      {500, 600, SizeAnswer::Accepted},
      {501, 600, SizeAnswer::TooLarge},  // above 500 whatever the file holds
      {600, 200, SizeAnswer::TooLarge},
      {65537, 70000, SizeAnswer::TooLarge},  // not its low 16 bits, 1
      {40000, 70000, SizeAnswer::TooLarge},  // not -25536
      {2, 2, SizeAnswer::Accepted},
      {1, 200, SizeAnswer::Accepted},  // let through: the summary stops
      {0, 0, SizeAnswer::Accepted},    // a muted read of a missing file's count
      {0, 200, SizeAnswer::Accepted},
      {-1, 200, SizeAnswer::AskAgain},
      {-65535, 200, SizeAnswer::AskAgain},  // not 1
      {-2147483647 - 1, 200, SizeAnswer::AskAgain},
      {1, 0, SizeAnswer::TooLarge},
  };
  for (const Case& c : Cases)
    EXPECT_EQ(c.expected, judgeSampleSize(c.typed, c.records)) << c.typed << " of " << c.records;
}

TEST(BinCountAccepted, ZeroToThirtyNine) {
  struct Case {
    std::int32_t typed;
    bool expected;
  };
  const Case Cases[] = {{0, true},       {1, true},          {39, true},     {40, false},
                        {-1, false},     {65537, false},     {65536, false}, {65575, false},
                        {-65535, false}, {2147483647, false}};
  for (const Case& c : Cases) EXPECT_EQ(c.expected, binCountAccepted(c.typed)) << c.typed;
}

}  // namespace
}  // namespace samples
