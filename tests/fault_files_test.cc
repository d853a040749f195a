// Sample files under faults, end to end: a full medium, a file-size limit that cuts a
// record short, files and directories the program may not write, and garbage, truncated
// or misplaced sample files for every reading program. Each case states the standard
// output bytes, the files left behind, the exit code and the standard error line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/temp_dir.h"

namespace samples_test::fault {
namespace {

bool commandWorks(const std::string& shellLine) {
  return std::system((shellLine + " >/dev/null 2>&1").c_str()) == 0;
}

// Root ignores permission bits: the child runs as nobody in a directory open to it. The
// programs must be reachable for nobody too (a checkout under a private home is not).
const std::vector<std::string> AsNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                           "--clear-groups"};

bool canRunAsNobody() {
  std::string line;
  for (const std::string& word : AsNobody) line += word + " ";
  return commandWorks(line + "test -x '" + programPath("hist_h3") + "'");
}

std::vector<std::string> asNobody(const std::string& program) {
  return withProgram(AsNobody, program);
}

// An immutable file (chattr +i) refuses writing even to root; cleared again on leaving.
class Immutable {
 public:
  explicit Immutable(std::string path) : path_(std::move(path)) {
    set_ = commandWorks("chattr +i '" + path_ + "'");
  }
  ~Immutable() {
    if (set_) commandWorks("chattr -i '" + path_ + "'");
  }
  bool set() const { return set_; }

 private:
  std::string path_;
  bool set_ = false;
};

TEST(FaultFiles, FullMediumMutesTheListingAndSaysWhy) {
  struct Case {
    std::string program, file, typed, dialogue;
  };
  const Case cases[] = {
      {"gen_uniform01", "h", "0\n3\n\n", uniform01Dialogue()},
      {"gen_discrete", "b", "0\n5\n\n", wholeDialogue(Discrete)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(0, ::symlink("/dev/full", dir.file(c.file).c_str()));
    const RunResult r = runProgram(c.program, c.typed, {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut) << "a muted run must not wait";
    EXPECT_EQ(c.dialogue, r.out) << c.program;  // the first record failed: no listing
    EXPECT_EQ(
        mutedLine(c.program,
                  "sample file \"" + c.file + "\": write failed: No space left on device", 101),
        r.err);
    EXPECT_EQ(101, r.exitCode) << c.program;
    struct stat st;
    ASSERT_EQ(0, ::lstat(dir.file(c.file).c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  }
}

// A file-size limit takes part of a record (a short write), then refuses; the signal it
// raises must not end the run.
TEST(FaultFiles, RecordCutShortByAFileSizeLimit) {
  struct Case {
    std::string program, file, typed, limit, kept;
  };
  const Case cases[] = {
      // record 1 whole, 4 bytes of record 2, nothing of record 3
      {"gen_uniform01", "h", "0\n3\n\n", "10", Uniform01File.substr(0, 10)},
      // the 16-bit records 0, 0, 0, 2, 0: one whole, one cut to a byte
      {"gen_discrete", "b", "0\n5\n\n", "3", bytes({0, 0, 0})},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult r = runBehind(withProgram({"prlimit", "--fsize=" + c.limit}, c.program),
                                  c.typed, {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(101, r.exitCode) << c.program;
    EXPECT_EQ(
        mutedLine(c.program,
                  "sample file \"" + c.file + "\": medium full: fewer bytes written than a record",
                  101),
        r.err);
    EXPECT_EQ(hexBytes(c.kept), hexBytes(dir.readFile(c.file))) << c.program;
  }
}

TEST(FaultFiles, ReadOnlySampleFileIsNotOpened) {
  if (!canRunAsNobody())
    GTEST_SKIP() << "nobody cannot run the programs here (setpriv or permissions)";
  const std::string earlier = "earlier sample";
  struct Case {
    std::string program, file, typed, out;
    int exitCode;
    std::string why;
  };
  const std::string openRefused = "cannot open for reading and writing: Permission denied";
  const Case cases[] = {
      // muted from the opening: V1 reads 0 and the mean stops
      {"hist_h3", "h3", "4\n2\n\n\n", stopLine(207), 207, openRefused},
      {"chisq_normal", "h3", "\n", "", 5, openRefused},
      // the dialogue runs, the file keeps its old contents
      {"gen_uniform01", "h", "0\n3\n\n", uniform01Dialogue(), 5,
       "cannot create: Permission denied"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0777));
    ASSERT_TRUE(dir.writeFile(c.file, c.program == "gen_uniform01" ? earlier : counting(200)));
    ASSERT_EQ(0, ::chmod(dir.file(c.file).c_str(), 0444));
    const RunResult r = runBehind(asNobody(c.program), c.typed, {.cwd = dir.path()});
    EXPECT_EQ(c.out, r.out) << c.program;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.program;
    EXPECT_EQ(mutedLine(c.program, "sample file \"" + c.file + "\": " + c.why, 5), r.err);
    if (c.program == "gen_uniform01") {
      EXPECT_EQ(earlier, dir.readFile(c.file));
    }
  }
}

TEST(FaultFiles, ImmutableSampleFileIsRefusedToRootToo) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(200)));
  Immutable guard(dir.file("h3"));
  if (!guard.set()) GTEST_SKIP() << "chattr +i is not permitted here";
  // EPERM, not EACCES: the same number 5
  const RunResult r = runProgram("chisq_normal", "\n", {.cwd = dir.path()});
  EXPECT_EQ("", r.out);
  EXPECT_EQ(5, r.exitCode);
  EXPECT_EQ(mutedLine("chisq_normal",
                      "sample file \"h3\": cannot open for reading and writing: Operation not "
                      "permitted",
                      5),
            r.err);
}

TEST(FaultFiles, ReadOnlyDirectory) {
  if (!canRunAsNobody())
    GTEST_SKIP() << "nobody cannot run the programs here (setpriv or permissions)";
  const HistogramBuildTexts h3 = histogramBuilds()[0];
  {  // no file can be created in it
    TempDir dir;
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0555));
    const RunResult r = runBehind(asNobody("gen_uniform01"), "0\n3\n\n", {.cwd = dir.path()});
    EXPECT_EQ(uniform01Dialogue(), r.out);
    EXPECT_EQ(5, r.exitCode);
    EXPECT_EQ(mutedLine("gen_uniform01", "sample file \"h\": cannot create: Permission denied", 5),
              r.err);
    EXPECT_FALSE(dir.exists("h"));
  }
  {  // a writable file in it opens as any other: the directory is not written
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    ASSERT_EQ(0, ::chmod(dir.file("h3").c_str(), 0666));
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0555));
    const RunResult r = runBehind(asNobody("hist_h3"), "4\n2\n\n\n", {.cwd = dir.path()});
    EXPECT_EQ(sizePrompt(4) + BinPrompt + exampleTable(h3.captions) + AfterTable, r.out);
    EXPECT_EQ(TableExit, r.exitCode);
    EXPECT_EQ("", r.err);
  }
}

// Every histogram build with its own file: stray bytes after the last whole record, and
// records that are zero by their exponent byte whatever their other bytes hold.
TEST(FaultFiles, GarbageAndTruncatedFilesInEveryHistogramBuild) {
  const std::string junkZeros = bytes({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) +  // sign bit set
                                bytes({0, 0x12, 0x34, 0x56, 0x78, 0x9A});
  for (const HistogramBuildTexts& b : histogramBuilds()) {
    {
      TempDir dir;
      ASSERT_TRUE(dir.writeFile(b.file, counting(2) + bytes({0x81, 0, 0, 0, 0})));
      const RunResult r = runProgram(b.program, "3\n2\n1\n\n\n", {.cwd = dir.path()});
      EXPECT_EQ(sizePrompt(2) + b.tooLarge + sizePrompt(2) + BinPrompt +
                    table({{One, Two, One}}, b.captions) + AfterTable,
                r.out)
          << b.program;
      EXPECT_EQ(TableExit, r.exitCode) << b.program;
      EXPECT_EQ("", r.err) << b.program;
    }
    {
      TempDir dir;
      ASSERT_TRUE(dir.writeFile(b.file, junkZeros + counting(2)));  // 0, 0, 1, 2
      const RunResult r = runProgram(b.program, "4\n2\n\n\n", {.cwd = dir.path()});
      EXPECT_EQ(sizePrompt(4) + BinPrompt +
                    table({{Zero, One, Half}, {One, Two, Half}}, b.captions) + AfterTable,
                r.out)
          << b.program;
      EXPECT_EQ(TableExit, r.exitCode) << b.program;
    }
  }
}

TEST(FaultFiles, SampleFilesTheReadersCannotUse) {
  const std::string largest = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  struct Case {
    const char* name;
    std::string program, h3;  // h3 "" : a directory named "h3"
    std::string typed, out, err;
    int exitCode;
  };
  const Case cases[] = {
      // the sum of two of the largest Real6 values is too large to store
      {"largest values", "hist_h3", largest + largest, "2\n2\n", sizePrompt(2) + stopLine(205), "",
       205},
      {"directory", "hist_h3", "", "4\n2\n\n\n", stopLine(207),
       mutedLine("hist_h3",
                 "sample file \"h3\": cannot open for reading and writing: Is a directory", 5),
       207},
      {"directory", "chisq_normal", "", "\n", "",
       mutedLine("chisq_normal",
                 "sample file \"h3\": cannot open for reading and writing: Is a directory", 5),
       5},
      // record 200 is 3 bytes short
      {"1197 bytes", "chisq_normal", counting(200).substr(0, 1197), "\n", "",
       mutedLine("chisq_normal", "sample file \"h3\": fewer bytes than a record remained", 100),
       100},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.h3.empty())
      ASSERT_EQ(0, ::mkdir(dir.file("h3").c_str(), 0755));
    else
      ASSERT_TRUE(dir.writeFile("h3", c.h3));
    const RunResult r = runProgram(c.program, c.typed, {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ(c.out, r.out) << c.program << " " << c.name;
    EXPECT_EQ(c.err, r.err) << c.program << " " << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.program << " " << c.name;
  }
}

// 200 records that are all zero by their exponent byte: no value lies below G[1] = 0 or
// in any [G[i-1], G[i]) = [0, 0), so every count is 0 and every term 10.
TEST(FaultFiles, ChiSquareOfJunkZeros) {
  std::string h3;
  for (int i = 0; i < 200; ++i) h3 += bytes({0, i, 0xFF - i, 0x55, 0xAA, i * 7});
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", h3));
  const RunResult r = runProgram("chisq_normal", "\n", {.cwd = dir.path()});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("", r.err);
  const std::string closing =
      " Xcp = 0.00000000000000E+0000  S = 0.00000000000000E+0000   HiQuard= "
      "2.00000000000000E+0002" +
      CRLF;
  ASSERT_EQ(1778u, r.out.size());  // header 81, 20 rows of 78, an empty line, closing 91
  EXPECT_EQ(closing, r.out.substr(r.out.size() - closing.size()));
  // Row 1 and row 20: N, a, Za as always; G, F, f and the two differences of a count of 0.
  EXPECT_EQ("   1      0.95   -1.65    0.00           0.00   10.00      10.000      10.0000" + CRLF,
            r.out.substr(83, 80));
  EXPECT_EQ("  20     -0.00   99.00    0.00           0.00   10.00      10.000      10.0000" + CRLF,
            r.out.substr(83 + 19 * 80, 80));
}

}  // namespace
}  // namespace samples_test::fault
