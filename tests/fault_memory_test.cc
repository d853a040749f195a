// Too little memory, end to end: under an address-space limit (prlimit --as) from the
// least that lets the program start up to the least that lets it finish, every run ends
// through a designed path and never by an exception that reaches the end of main (134):
// finished as without a limit; ended for lack of memory (203) with one line on standard
// error and the output and sample file given so far kept, as a prefix of the whole; or,
// for the chart, the designed graphics failure -5 after the whole table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test::fault {
namespace {

struct MemoryCase {
  std::string program;
  std::vector<std::string> args;
  std::string input;
  std::string file;  // the sample file it writes ("" for none)
  int exitCode;      // without a limit
};

std::string h3Of(int values) {
  TempDir dir;
  runProgram("gen_normal", "0\n" + std::to_string(values) + "\n10\n2\n\n", {.cwd = dir.path()});
  return dir.readFile("h3");
}

// Limits in KiB, up to 4 GiB: wider than a 32-bit long.
using Kilobytes = std::int64_t;

struct Outcome {
  RunResult run;
  std::string file;
};

Outcome runLimited(const MemoryCase& c, Kilobytes kilobytes, const std::string& h3) {
  TempDir dir;
  if (!h3.empty()) dir.writeFile("h3", h3);
  std::vector<std::string> command =
      withProgram({"prlimit", "--as=" + std::to_string(kilobytes * 1024)}, c.program);
  command.insert(command.end(), c.args.begin(), c.args.end());
  Outcome o{runBehind(command, c.input, {.cwd = dir.path()}), ""};
  if (!c.file.empty() && dir.exists(c.file)) o.file = dir.readFile(c.file);
  return o;
}

// The loader itself cannot start the program: below what any program needs.
bool notStarted(const RunResult& r) { return r.exitCode == 127 && r.out.empty(); }

bool isPrefix(const std::string& part, const std::string& whole) {
  return whole.compare(0, part.size(), part) == 0;
}

Needs limitsOnTheProgram() {
  return Needs()
      .build(!AddressSanitizer, "address-space limits (AddressSanitizer reserves more than any)")
      .build(programLauncher().empty(), "limits on the program itself (a launcher runs it)")
      .tools({"prlimit"});
}

// Every limit from the least that lets c start to the least that lets it finish.
void expectDesignedEndsUnderEveryLimit(const MemoryCase& c, const std::string& h3) {
  const std::string noMemory = "Graphics error-5  Not enough memory for the chart screen\r\n";
  const std::string given = c.program == "gen_normal" ? "" : h3;
  const Outcome whole = runLimited(c, Kilobytes{1} << 22, given);  // 4 GiB: no limit
  ASSERT_EQ(c.exitCode, whole.run.exitCode) << c.program << whole.run.err;
  // The least limit at which the program starts, to 64 KiB.
  Kilobytes low = 2048, high = Kilobytes{1} << 18;  // below 2 MiB the loader may crash
  ASSERT_TRUE(notStarted(runLimited(c, low, given).run)) << c.program;
  while (high - low > 64) {
    const Kilobytes middle = (low + high) / 2;
    (notStarted(runLimited(c, middle, given).run) ? low : high) = middle;
  }
  int ended = 0, chartFailed = 0;
  bool finished = false;
  for (Kilobytes kilobytes = low; kilobytes < high + 65536 && !finished; kilobytes += 16) {
    const Outcome o = runLimited(c, kilobytes, given);
    const RunResult& r = o.run;
    const std::string at = c.program + " at " + std::to_string(kilobytes) + " KiB";
    if (notStarted(r)) continue;
    if (r.exitCode == c.exitCode && r.out == whole.run.out) {
      finished = true;
      EXPECT_EQ(whole.file, o.file) << at;
    } else if (r.exitCode == 203) {
      ++ended;
      EXPECT_EQ(c.program + ": ended for lack of memory (exit code 203)\n", r.err) << at;
      EXPECT_TRUE(isPrefix(r.out, whole.run.out)) << at << ": " << hexBytes(r.out);
      if (c.program == "gen_normal") {
        EXPECT_TRUE(isPrefix(o.file, whole.file)) << at;
      }
    } else if (c.program == "hist_h3" && r.exitCode == 1) {
      ++chartFailed;
      EXPECT_EQ(whole.run.out + noMemory, r.out) << at;  // the whole table, then the line
      EXPECT_EQ("", o.file) << at << ": no picture";
    } else {
      ADD_FAILURE() << at << ": exit code " << r.exitCode << ", " << r.out.size() << " bytes out, "
                    << r.err;
      break;
    }
  }
  EXPECT_TRUE(finished) << c.program;
  EXPECT_GT(ended + chartFailed, 0) << c.program << ": no limit left it short of memory";
  if (c.program == "hist_h3") {
    EXPECT_GT(chartFailed, 0) << "the chart's own memory failure was never reached";
  }
}

TEST(FaultMemory, EveryLimitEndsThroughADesignedPath) {
  SAMPLES_SKIP_UNLESS(limitsOnTheProgram());
  const std::string h3 = h3Of(500);
  const MemoryCase cases[] = {
      {"gen_normal", {}, "0\n500\n10\n2\n\n", "h3", 0},
      {"chisq_normal", {}, "\n", "", 0},
      {"sample_text", {"h3"}, "", "", 0},
  };
  for (const MemoryCase& c : cases)
    ASSERT_NO_FATAL_FAILURE(expectDesignedEndsUnderEveryLimit(c, h3));
}

// The chart as a picture: the chart's own memory failure (-5) is among the ends.
TEST(FaultMemory, EveryLimitEndsTheChartsPictureThroughADesignedPath) {
  SAMPLES_SKIP_UNLESS(limitsOnTheProgram().build(BuildFeature::Png));
  const MemoryCase c{"hist_h3", {"--png", "chart.png"}, "500\n12\n\n\n", "chart.png", 0};
  expectDesignedEndsUnderEveryLimit(c, h3Of(500));
}

}  // namespace
}  // namespace samples_test::fault
