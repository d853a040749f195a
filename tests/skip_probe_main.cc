// skip_probe: tests that lack something, for skip_test.cc to run with --gtest_filter and
// read how each ended (skipped, failed or passed).
#include <gtest/gtest.h>

#include "tests/support/skip.h"

namespace samples_test {
namespace {

TEST(Probe, MachineLacksATool) {
  SAMPLES_SKIP_UNLESS(Needs().tools({"sh", "samples-no-such-tool"}));
}

TEST(Probe, MachineLacksARight) { SAMPLES_SKIP_UNLESS(Needs().machine(false, "a right")); }

TEST(Probe, BuildLacksAProperty) { SAMPLES_SKIP_UNLESS(Needs().build(false, "a property")); }

TEST(Probe, BuildLacksLocks) { SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Locks)); }

}  // namespace
}  // namespace samples_test
