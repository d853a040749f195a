// The histogram programs run as a user runs them: a sample file written by the test in
// a fresh directory, typed answers on standard input, and the standard output bytes,
// standard error and the exit code compared with what the dialogue, the binning rules
// and the table layout give. The numbers in the tables are worked out by hand from the
// sample values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/histogram_texts.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

const std::string ExampleTable = exampleTable();

std::string records(const std::vector<samples::Real6>& values) {
  std::string s;
  for (const samples::Real6& r : values) s += record(r);
  return s;
}

RunResult runWith(const std::string& program, const std::string& file, const std::string& bytes,
                  const std::string& typed) {
  TempDir dir;
  EXPECT_TRUE(dir.writeFile(file, bytes));
  return runProgram(program, typed, {.cwd = dir.path()});
}

TEST(Histogram, ExampleInEveryBuild) {
  struct Case {
    std::string program, file;
    const Captions& captions;
  };
  const Case Cases[] = {{"hist_h3", "h3", Mixed},
                        {"hist_h", "h", Mixed},
                        {"hist_h1", "h1", Mixed},
                        {"hist_h2", "h2", Cyrillic}};
  for (const Case& c : Cases) {
    // Enter after the table, and Enter again for the chart.
    const RunResult r = runWith(c.program, c.file, counting(4), "4\n2\n\n\n");
    EXPECT_EQ(sizePrompt(4) + BinPrompt +
                  table({{One, " 2.50000000000000E+0000", Half},
                         {" 2.50000000000000E+0000", " 4.00000000000000E+0000", Half}},
                        c.captions) +
                  AfterTable,
              r.out)
        << c.program;
    EXPECT_EQ("", r.err) << c.program;
    EXPECT_EQ(TableExit, r.exitCode) << c.program;
  }
}

// An off-screen driver asked for in the environment would show the chart to nobody.
TEST(Histogram, NoDisplayWhateverDriverIsAskedFor) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  for (const char* driver : {"offscreen", "dummy", "x11"}) {
    const RunResult r = runProgram("hist_h3", "4\n2\n\n\n",
                                   {.cwd = dir.path(), .env = {{"SDL_VIDEODRIVER", driver}}});
    EXPECT_EQ(sizePrompt(4) + BinPrompt + ExampleTable + AfterTable, r.out) << driver;
    EXPECT_EQ("", r.err) << driver;
    EXPECT_EQ(1, r.exitCode) << driver;
  }
}

// hist_h3 with a display that keeps each frame in a file (in the browser build, hist_h3
// itself under its runner): a file that cannot be written is a display that refuses the
// window, said in one line; the table is whole.
TEST(Histogram, AFrameFileThatCannotBeWrittenRefusesTheWindow) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  const std::string nowhere = dir.file("missing/frame.pgm");
  const RunResult r = runProgram("hist_h3_frame", "4\n2\n\n\n",
                                 {.cwd = dir.path(), .env = {{"SAMPLES_FRAME_FILE", nowhere}}});
  EXPECT_EQ(sizePrompt(4) + BinPrompt + ExampleTable +
                "Graphics error-3  The display refused the chart window" + CRLF,
            r.out);
  EXPECT_EQ("hist_h3: SAMPLES_FRAME_FILE \"" + nowhere + "\": cannot be written (ENOENT)\n", r.err);
  EXPECT_EQ(1, r.exitCode);
}

TEST(Histogram, EachBuildReadsOnlyItsOwnFile) {
  // "h3" present, the build's own file missing: muted from the start, V1 reads 0.
  for (const char* program : {"hist_h", "hist_h1", "hist_h2"}) {
    const RunResult r = runWith(program, "h3", counting(4), "4\n2\n\n\n");
    EXPECT_EQ(stopLine(207), r.out) << program;
    EXPECT_EQ(207, r.exitCode) << program;
  }
}

TEST(Histogram, WaitsForEnterAfterTheTable) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  // Input stays open after the two answers: the run must block in the wait, not end.
  const RunResult r = runProgram("hist_h3", "4\n2\n",
                                 {.cwd = dir.path(), .timeoutSeconds = 1, .keepStdinOpen = true});
  EXPECT_TRUE(r.timedOut);
  // Output to a pipe is held until the buffer fills, so the killed run shows a prefix.
  const std::string whole = sizePrompt(4) + BinPrompt + ExampleTable;
  EXPECT_EQ(whole.substr(0, r.out.size()), r.out);
}

TEST(Histogram, Refusals) {
  struct Case {
    const char* name;
    std::string program, file;
    int records;
    std::string typed;
    std::string dialogue;  // stdout before the table
    std::string table;
  };
  const std::string Bins100 = table({{One, " 5.05000000000000E+0001", Half},
                                     {" 5.05000000000000E+0001", " 1.00000000000000E+0002", Half}});
  const Case Cases[] = {
      // 600 refused, the prompt again, 100 taken from the same line without waiting.
      {"600 100", "hist_h3", "h3", 200, "600 100\n2\n\n\n",
       sizePrompt(200) + TooLarge + sizePrompt(200) + BinPrompt, Bins100},
      {"501 of 600", "hist_h3", "h3", 600, "501\n500\n2\n\n\n",
       sizePrompt(600) + TooLarge + sizePrompt(600) + BinPrompt,
       table({{One, " 2.50500000000000E+0002", Half},
              {" 2.50500000000000E+0002", " 5.00000000000000E+0002", Half}})},
      {"count + 1", "hist_h3", "h3", 200, "201\n200\n2\n\n\n",
       sizePrompt(200) + TooLarge + sizePrompt(200) + BinPrompt,
       table({{One, " 1.00500000000000E+0002", Half},
              {" 1.00500000000000E+0002", " 2.00000000000000E+0002", Half}})},
      {"65537 not 1", "hist_h3", "h3", 200, "65537\n100\n2\n\n\n",
       sizePrompt(200) + TooLarge + sizePrompt(200) + BinPrompt, Bins100},
      {"hist_h2 message", "hist_h2", "h2", 4, "5\n4\n2\n\n\n",
       sizePrompt(4) + TooLargeH2 + sizePrompt(4) + BinPrompt,
       table({{One, " 2.50000000000000E+0000", Half},
              {" 2.50000000000000E+0000", " 4.00000000000000E+0000", Half}},
             Cyrillic)},
      {"negative V1", "hist_h3", "h3", 4, "-3 -65535\n4\n2\n\n\n",
       sizePrompt(4) + sizePrompt(4) + sizePrompt(4) + BinPrompt, ExampleTable},
      // The rest of the bin-count line is skipped: the 2 after 40 is not an answer.
      {"40 bins", "hist_h3", "h3", 4, "4\n40 2\n2\n\n\n", sizePrompt(4) + BinPrompt + BinPrompt,
       ExampleTable},
      {"negative and wrapping K", "hist_h3", "h3", 4, "4\n-1\n65538\n2\n\n\n",
       sizePrompt(4) + BinPrompt + BinPrompt + BinPrompt, ExampleTable},
  };
  for (const Case& c : Cases) {
    const RunResult r = runWith(c.program, c.file, counting(c.records), c.typed);
    EXPECT_EQ(c.dialogue + c.table + AfterTable, r.out) << c.name;
    EXPECT_EQ("", r.err) << c.name;
    EXPECT_EQ(TableExit, r.exitCode) << c.name;
  }
}

TEST(Histogram, ThirtyNineBins) {
  // 0..39 in 39 bins of width 1: 38 bins of one value, then 38 and 39 together.
  std::vector<samples::Real6> v;
  for (int i = 0; i <= 39; ++i) v.push_back(r6(i));
  const RunResult r = runWith("hist_h3", "h3", records(v), "40\n39\n\n\n");
  EXPECT_EQ(TableExit, r.exitCode);
  const std::string head = sizePrompt(40) + BinPrompt;
  ASSERT_EQ(head, r.out.substr(0, head.size()));
  EXPECT_EQ(39u * (64 + 2 + 80 + 2), r.out.size() - head.size() - AfterTable.size());
  // Real6(1/40) = 0.025 + 0.2 x 2^-45 and Real6(2/40) = 0.05 + 0.2 x 2^-44: the 39 fraction
  // bits of 1.6 end in 100, the next bits 11001... round them up.
  EXPECT_NE(std::string::npos, r.out.find(Mixed.frequency + " 2.50000000000057E-0002"));
  const std::string last =
      table({{" 3.80000000000000E+0001", " 3.90000000000000E+0001", " 5.00000000000114E-0002"}});
  const std::string tail = last + AfterTable;
  EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size()));
}

TEST(Histogram, Stops) {
  struct Case {
    const char* name;
    std::string bytes, typed;
    std::string out;
    int exitCode;
  };
  const Case Cases[] = {
      // 0/0 at the standard deviation, and at the mean.
      {"V1 = 1", counting(4), "1\n", sizePrompt(4) + stopLine(207), 207},
      {"V1 = 0", counting(4), "0\n", sizePrompt(4) + stopLine(207), 207},
      // The end of the input reads 0 without a failure.
      {"no answer", counting(4), "", sizePrompt(4) + stopLine(207), 207},
      // (Max - Min) / 0, and 0/0 for a constant sample.
      {"K = 0", counting(4), "4\n0\n", sizePrompt(4) + BinPrompt + stopLine(200), 200},
      {"K = 0, constant", records({r6(3), r6(3)}), "2\n0\n",
       sizePrompt(2) + BinPrompt + stopLine(207), 207},
  };
  for (const Case& c : Cases) {
    const RunResult r = runWith("hist_h3", "h3", c.bytes, c.typed);
    EXPECT_EQ(c.out, r.out) << c.name;
    EXPECT_EQ("", r.err) << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
  }
}

TEST(Histogram, MendedCases) {
  const std::int64_t Big = std::int64_t{1} << 40;    // a Real6 steps by 2 here
  const std::string B0 = " 1.09951162777600E+0012";  // 2^40
  const std::string B2 = " 1.09951162777800E+0012";
  const std::string B4 = " 1.09951162778000E+0012";
  const std::string B6 = " 1.09951162778200E+0012";
  const std::string B8 = " 1.09951162778400E+0012";
  const std::string R25 = " 2.50000000000000E+0000";
  struct Case {
    const char* name;
    std::vector<samples::Real6> values;
    std::string typed;
    std::string table;
  };
  const Case Cases[] = {
      // Width 0: all bounds 2.5 and all three values in the last bin.
      {"constant",
       {samples::real6Constant(5, 2), samples::real6Constant(5, 2), samples::real6Constant(5, 2)},
       "3\n3\n\n\n",
       table({{R25, R25, Zero}, {R25, R25, Zero}, {R25, R25, One}})},
      // Min 10000, not 9999: bins from 10000 by 1.5.
      {"above 9999",
       {r6(10000), r6(10001), r6(10002), r6(10003)},
       "4\n2\n\n\n",
       table({{" 1.00000000000000E+0004", " 1.00015000000000E+0004", Half},
              {" 1.00015000000000E+0004", " 1.00030000000000E+0004", Half}})},
      // Width 1.5 near 2^40: the rounded running sums end at 2^40 + 8, above Max.
      {"last bound above Max",
       {r6(Big), r6(Big + 6)},
       "2\n4\n\n\n",
       table({{B0, B2, Half}, {B2, B4, Zero}, {B4, B6, Zero}, {B6, B8, Half}})},
      // Several values equal to Max, all counted: Real6(1/5) = 0.2 + 0.2 x 2^-42 and
      // Real6(4/5) = 0.8 + 0.2 x 2^-40.
      {"repeated maximum",
       {r6(0), r6(1), r6(2), r6(2), r6(2)},
       "5\n2\n\n\n",
       table({{Zero, One, " 2.00000000000045E-0001"},
              {One, " 2.00000000000000E+0000", " 8.00000000000182E-0001"}})},
  };
  for (const Case& c : Cases) {
    const RunResult r = runWith("hist_h3", "h3", records(c.values), c.typed);
    EXPECT_EQ(sizePrompt(static_cast<int>(c.values.size())) + BinPrompt + c.table + AfterTable,
              r.out)
        << c.name;
    EXPECT_EQ(TableExit, r.exitCode) << c.name;
  }
}

TEST(Histogram, MissingSampleFile) {
  TempDir dir;
  const RunResult r = runProgram("hist_h3", "4\n2\n\n\n", {.cwd = dir.path()});
  // Muted from the opening on: no prompt, V1 reads 0, and the mean stops the run.
  EXPECT_EQ(stopLine(207), r.out);
  EXPECT_EQ(207, r.exitCode);
  EXPECT_NE(std::string::npos, r.err.find("hist_h3")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("\"h3\"")) << r.err;
}

TEST(Histogram, BadAnswers) {
  struct Case {
    const char* name;
    std::string typed, out;
    int exitCode;
  };
  const Case Cases[] = {
      {"V1", "abc\n2\n", sizePrompt(4) + stopLine(207), 207},
      {"K", "4\nabc\n", sizePrompt(4) + BinPrompt + stopLine(200), 200},
  };
  for (const Case& c : Cases) {
    const RunResult r = runWith("hist_h3", "h3", counting(4), c.typed);
    EXPECT_EQ(c.out, r.out) << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
    EXPECT_NE(std::string::npos, r.err.find("not a number")) << c.name << ": " << r.err;
  }
}

TEST(Histogram, ShortSampleFile) {
  // Whole records count; 3 stray bytes at the end do not make a record.
  const std::string stray("\x81\x00\x00", 3);
  const RunResult two = runWith("hist_h3", "h3", counting(2) + stray, "3\n2\n1\n\n\n");
  EXPECT_EQ(sizePrompt(2) + TooLarge + sizePrompt(2) + BinPrompt +
                table({{One, " 2.00000000000000E+0000", One}}) + AfterTable,
            two.out);
  EXPECT_EQ("", two.err);
  EXPECT_EQ(TableExit, two.exitCode);

  // One whole record: at most V1 = 1, which the standard deviation cannot take.
  const RunResult one = runWith("hist_h3", "h3", counting(1) + stray, "2\n1\n");
  EXPECT_EQ(sizePrompt(1) + TooLarge + sizePrompt(1) + stopLine(207), one.out);
  EXPECT_EQ("", one.err);
  EXPECT_EQ(207, one.exitCode);

  // An empty file: only V1 = 0 can be taken.
  const RunResult empty = runWith("hist_h3", "h3", "", "1\n0\n");
  EXPECT_EQ(sizePrompt(0) + TooLarge + sizePrompt(0) + stopLine(207), empty.out);
  EXPECT_EQ(207, empty.exitCode);
}

}  // namespace
}  // namespace samples_test
