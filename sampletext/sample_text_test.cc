#include <gtest/gtest.h>
TEST(SampleText, Placeholder) {}
