#include <gtest/gtest.h>

#include <cmath>

#include "study/study_chart.h"
#include "study/study_seed.h"

namespace samples {
namespace {

TEST(Real6ToDouble, ExactForSignsAndFractions) {
  EXPECT_EQ(1.0, real6ToDouble(real6Constant(1, 1)));
  EXPECT_EQ(-0.5, real6ToDouble(real6Constant(-1, 2)));
  EXPECT_EQ(0.0, real6ToDouble(Real6{}));
}

}  // namespace
}  // namespace samples
