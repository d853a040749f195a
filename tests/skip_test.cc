// The one skip helper (tests/support/skip.h) as the test command meets it: a test that
// needs what the machine lacks skips, but fails under SAMPLES_MACHINE_COMPLETE=1; what
// the build lacks skips either way, whether the configure or the launcher says so.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/process.h"

namespace samples_test {
namespace {

TEST(SkipHelper, MachineLacksFailWhereTheMachineMustBeComplete) {
  enum class Ends { Skipped, Failed, Passed };
  struct Case {
    const char* test;
    std::vector<std::pair<std::string, std::string>> env;
    Ends ends;
    std::string says;  // in the output
  };
  const std::pair<std::string, std::string> complete = {"SAMPLES_MACHINE_COMPLETE", "1"};
  const Case cases[] = {
      {"MachineLacksATool", {}, Ends::Skipped, "this machine lacks the tool samples-no-such-tool"},
      {"MachineLacksATool",
       {complete},
       Ends::Failed,
       "this machine lacks the tool samples-no-such-tool (SAMPLES_MACHINE_COMPLETE=1"},
      {"MachineLacksATool", {{"SAMPLES_MACHINE_COMPLETE", "0"}}, Ends::Skipped, "lacks the tool"},
      {"MachineLacksARight", {complete}, Ends::Failed, "this machine lacks a right"},
      {"BuildLacksAProperty", {complete}, Ends::Skipped, "the build under test has no a property"},
      // The launcher's answer to --build-lacks: "locks --build-lacks" from echo; none from
      // a launcher that fails.
      {"BuildLacksLocks",
       {complete, {"SAMPLES_PROGRAM_LAUNCHER", "echo locks"}},
       Ends::Skipped,
       "the build under test has no locks"},
      {"BuildLacksLocks", {complete, {"SAMPLES_PROGRAM_LAUNCHER", "false"}}, Ends::Passed, ""},
      {"BuildLacksLocks", {complete}, Ends::Passed, ""},
  };
  for (const Case& c : cases) {
    const RunResult r = runProgram(
        "skip_probe", "", {.env = c.env, .args = {std::string("--gtest_filter=Probe.") + c.test}});
    const std::string label =
        std::string(c.test) + (c.env.empty() ? "" : " " + c.env.back().second);
    EXPECT_EQ(c.ends == Ends::Failed ? 1 : 0, r.exitCode) << label << "\n" << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.says)) << label << "\n" << r.out;
    const bool skipped = r.out.find("[  SKIPPED ] Probe.") != std::string::npos;
    EXPECT_EQ(c.ends == Ends::Skipped, skipped) << label << "\n" << r.out;
  }
}

}  // namespace
}  // namespace samples_test
