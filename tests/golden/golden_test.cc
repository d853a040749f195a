// Every golden run against the bytes recorded in tests/golden/expected: any digit that
// changes anywhere, in any build, fails its run here.
#include "tests/golden/golden.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/bytes.h"

#ifndef SAMPLES_GOLDEN_DIR
// A relative path, which holds when the test starts in the root of the source tree; a build that
// runs it elsewhere defines the macro itself.
#define SAMPLES_GOLDEN_DIR "tests/golden/expected"
#endif

namespace samples_test::golden {
namespace {

// A missing directory gives an empty map, which the test reports as nothing recorded.
Outcome recorded(const std::string& name) {
  Outcome o;
  const std::filesystem::path dir = std::filesystem::path(SAMPLES_GOLDEN_DIR) / name;
  if (!std::filesystem::is_directory(dir)) return o;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps carriage returns and a Ctrl-Z byte as recorded on systems that translate
    // text files.
    std::ifstream f(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    o[entry.path().filename().string()] = bytes.str();
  }
  return o;
}

class GoldenRun : public testing::TestWithParam<Case> {};

// Checks both ways, since either side may hold a file the other lacks. The check for recorded
// bytes comes first and ends the test before any program runs.
TEST_P(GoldenRun, LeavesTheRecordedBytes) {
  const Case& c = GetParam();
  const Outcome expected = recorded(c.name);
  ASSERT_FALSE(expected.empty()) << "nothing recorded for " << c.name
                                 << ": bash tests/golden/regenerate.sh";
  const Outcome actual = runCase(c);
  for (const auto& [file, bytes] : expected) {
    const auto found = actual.find(file);
    if (found == actual.end()) {
      // Does not end the test, so the remaining files are still compared.
      ADD_FAILURE() << c.name << "/" << file << " recorded but not made";
      continue;
    }
    // Text files show as text; the bytes of the console output as hexadecimal too.
    EXPECT_EQ(bytes, found->second) << c.name << "/" << file << "\nrecorded: " << hexBytes(bytes)
                                    << "\nmade:     " << hexBytes(found->second);
  }
  for (const auto& [file, bytes] : actual)
    EXPECT_TRUE(expected.count(file) != 0) << c.name << "/" << file << " made but not recorded";
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& run) {
                           // Test names allow letters, digits and underscores:
                           // "hist-normal200-100-39" becomes "hist_normal200_100_39". Case names
                           // must therefore differ in more than punctuation.
                           std::string name;
                           for (char ch : run.param.name)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
}  // namespace samples_test::golden
