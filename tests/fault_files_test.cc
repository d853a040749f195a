// Sample files under faults, end to end: a full medium, a file-size limit that cuts a
// record short, files and directories the program may not write, and garbage, truncated
// or misplaced sample files for every reading program. Each case states the standard
// output bytes, the files left behind, the exit code and the standard error line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/skip.h"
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

Needs nobodyNeeds() {
  std::string line;
  for (const std::string& word : AsNobody) line += word + " ";
  return Needs()
      .build(BuildFeature::PosixFiles)
      .machine(commandWorks(line + "test -x '" + programPath("hist_h3") + "'"),
               "running the programs as nobody (setpriv, or the build's permissions)");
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

// A medium with no room left: a 4 KiB tmpfs, its one page taken by another file, mounted
// on the case directory in a mount namespace of the run's own.
TEST(FaultFiles, FullMediumMutesTheListingAndSaysWhy) {
  SAMPLES_SKIP_UNLESS(
      Needs()
          .build(BuildFeature::PosixFiles)
          .machine(commandWorks("unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs /mnt'"),
                   "a mount namespace of its own (unshare -m and mount need root)"));
  struct Case {
    std::string program, file, typed, dialogue;
  };
  const Case cases[] = {
      {"gen_uniform01", "h", "0\n3\n\n", uniform01Dialogue()},
      {"gen_discrete", "b", "0\n5\n\n", wholeDialogue(Discrete)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult r = runBehind(
        withProgram({"unshare", "-m", "sh", "-c",
                     "mount -t tmpfs -o size=4k tmpfs \"$1\" && cd \"$1\" && echo >filler && "
                     "shift && exec \"$@\"",
                     "sh", dir.path()},
                    c.program),
        c.typed, {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut) << "a muted run must not wait";
    EXPECT_EQ(c.dialogue, r.out) << c.program;  // the first record failed: no listing
    EXPECT_EQ(
        mutedLine(c.program,
                  "sample file \"" + c.file + "\": write failed: No space left on device", 101),
        r.err);
    EXPECT_EQ(101, r.exitCode) << c.program;
  }
}

// Started in a directory that was removed: the sample file cannot be made or found
// there, and the run says so as for any missing directory. The shell passes PWD on as
// one that still names the directory (/proc/self/cwd), as shells do with the name they
// knew, so that a launcher that is a shell itself finds its place without a complaint.
TEST(FaultFiles, RemovedCurrentDirectory) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::PosixFiles));
  struct Case {
    std::string program, typed, why;
  };
  const Case cases[] = {
      {"gen_uniform01", "0\n3\n\n", "cannot create: No such file or directory"},
      {"chisq_normal", "\n",
       "cannot open for reading and writing: No such file or directory; gen_normal writes it"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult r = runBehind(
        withProgram(
            {"sh", "-c", "mkdir gone && cd gone && rmdir ../gone && PWD=/proc/self/cwd exec \"$@\"",
             "sh"},
            c.program),
        c.typed, {.cwd = dir.path(), .timeoutSeconds = 5});
    EXPECT_FALSE(r.timedOut) << c.program;
    const std::string file = c.program == "gen_uniform01" ? "h" : "h3";
    EXPECT_EQ(mutedLine(c.program, "sample file \"" + file + "\": " + c.why, 2), r.err);
    EXPECT_EQ(2, r.exitCode) << c.program;
  }
}

// A terminal: the far side of a fresh pseudo-terminal, on which a read would wait for
// ever. Closed with the object.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      path_ = ::ptsname(master_);
  }
  ~Terminal() {
    if (master_ >= 0) ::close(master_);
  }
  const std::string& path() const { return path_; }

 private:
  int master_ = -1;
  std::string path_;
};

// A sample file name that is no regular file: a pipe nobody reads, a terminal, devices
// and a directory. The generator refuses to write it and the readers to read it, with 5;
// nothing waits.
TEST(FaultFiles, SampleFilesThatAreNoRegularFiles) {
  Terminal terminal;
  ASSERT_FALSE(terminal.path().empty());
  struct Kind {
    const char* name;
    std::string linkTo;  // "" for a pipe, "/" for a directory
    const char* kind;
  };
  const Kind kinds[] = {{"pipe", "", "a pipe"},
                        {"terminal", terminal.path(), "a device"},
                        {"/dev/null", "/dev/null", "a device"},
                        {"/dev/zero", "/dev/zero", "a device"},
                        {"directory", "/", "a directory"}};
  for (const Kind& k : kinds) {
    for (const std::string program : {"gen_uniform01", "chisq_normal", "hist_h3"}) {
      TempDir dir;
      const std::string file = program == "gen_uniform01" ? "h" : "h3";
      if (k.linkTo.empty())
        ASSERT_EQ(0, ::mkfifo(dir.file(file).c_str(), 0600));
      else if (k.linkTo == "/")
        ASSERT_EQ(0, ::mkdir(dir.file(file).c_str(), 0700));
      else
        ASSERT_EQ(0, ::symlink(k.linkTo.c_str(), dir.file(file).c_str()));
      const RunResult r =
          runProgram(program, program == "gen_uniform01" ? "0\n500\n\n" : "4\n2\n\n",
                     {.cwd = dir.path(), .timeoutSeconds = 5, .keepStdinOpen = true});
      EXPECT_FALSE(r.timedOut) << program << " on " << k.name;
      std::string why;
      if (program == "gen_uniform01")
        why = k.linkTo == "/"
                  ? "cannot create: Is a directory"
                  : std::string("cannot create: ") + k.kind + " of that name is not written";
      else
        why = k.linkTo == "/" ? "cannot open for reading and writing: Is a directory"
                              : std::string("cannot open for reading and writing: ") + k.kind +
                                    " holds no sample";
      EXPECT_EQ(mutedLine(program, "sample file \"" + file + "\": " + why, 5), r.err) << k.name;
      EXPECT_EQ(program == "hist_h3" ? 207 : 5, r.exitCode) << program << " on " << k.name;
      if (program == "gen_uniform01") {
        EXPECT_EQ(uniform01Dialogue(), r.out) << k.name;
      }
    }
  }
}

// In a directory that every user may write, with the sticky bit (as the shared temporary
// directory): a link that another user planted is not written through, a link to a
// missing file creates nothing, and one's own link to one's own file is followed.
TEST(FaultFiles, LinksInASharedDirectory) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::PosixFiles));
  TempDir dir;
  ASSERT_EQ(0, ::chmod(dir.path().c_str(), 01777));
  ASSERT_TRUE(dir.writeFile("mine", "my own file"));
  ASSERT_EQ(0, ::chmod(dir.file("mine").c_str(), 0600));
  struct Case {
    const char* name;
    std::string target;
    bool planted;  // the link belongs to nobody
    std::string why;
  };
  const Case cases[] = {
      {"planted link", dir.file("mine"), true,
       "cannot create: a symbolic link of another user is not written through"},
      {"dangling link", dir.file("absent"), false,
       "cannot create: a symbolic link to a missing file"},
      {"own link", dir.file("mine"), false, ""},
  };
  for (const Case& c : cases) {
    ::unlink(dir.file("h").c_str());
    ASSERT_EQ(0, ::symlink(c.target.c_str(), dir.file("h").c_str()));
    if (c.planted) {
      ASSERT_EQ(0, ::lchown(dir.file("h").c_str(), 65534, 65534));
    }
    const RunResult r = runProgram("gen_uniform01", "0\n3\n\n", {.cwd = dir.path()});
    if (c.why.empty()) {
      EXPECT_EQ(0, r.exitCode) << c.name;
      EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("mine"))) << c.name;
    } else {
      EXPECT_EQ(5, r.exitCode) << c.name;
      EXPECT_EQ(mutedLine("gen_uniform01", "sample file \"h\": " + c.why, 5), r.err) << c.name;
      EXPECT_EQ("my own file", dir.readFile("mine")) << c.name;
    }
    EXPECT_FALSE(dir.exists("absent")) << c.name;
    struct stat st;
    ASSERT_EQ(0, ::lstat(dir.file("h").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": the link was replaced";
  }
}

// An exclusive lock on the sample file held by someone else (another generator): a
// generator waits for it before it cuts the file, a reader before it counts or reads;
// Ctrl-C ends the wait with 255, and the file is untouched.
TEST(FaultFiles, WritersAndReadersWaitForTheLock) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Locks));
  struct Case {
    std::string program, file, before, typed, out;
  };
  const Case cases[] = {
      {"gen_uniform01", "h", "earlier sample", "0\n3\n", uniform01Dialogue()},
      {"chisq_normal", "h3", counting(200), "", ""},
      // the prompt waits for the count that it shows
      {"hist_h3", "h3", counting(200), "", sizePrompt(200).substr(0, sizePrompt(200).find("200"))},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile(c.file, c.before));
    const int held = ::open(dir.file(c.file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    const RunResult r = runProgram(
        c.program, c.typed, {.cwd = dir.path(), .keepStdinOpen = true, .sigintAfterSeconds = 1});
    ::close(held);
    EXPECT_EQ(255, r.exitCode) << c.program;
    EXPECT_EQ(c.out, r.out) << c.program;
    EXPECT_EQ(c.before, dir.readFile(c.file)) << c.program;
  }
  {  // once the lock is given up, the waiting generator writes the whole sample
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h", "earlier sample"));
    const int held = ::open(dir.file("h").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    std::thread release([held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::close(held);
    });
    const RunResult r = runProgram("gen_uniform01", "0\n3\n\n", {.cwd = dir.path()});
    release.join();
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(uniform01Dialogue() + Uniform01Listing, r.out);
    EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("h")));
  }
}

// A file-size limit takes part of a record (a short write), then refuses; the signal it
// raises must not end the run.
TEST(FaultFiles, RecordCutShortByAFileSizeLimit) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Signals));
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
  SAMPLES_SKIP_UNLESS(nobodyNeeds());
  const std::string earlier = "earlier sample";
  struct Case {
    std::string program, file, typed, out;
    int exitCode;
    std::string why;
  };
  const std::string openRefused =
      "cannot open for reading and writing: Permission denied; it must be writable too: chmod "
      "u+w h3";
  const Case cases[] = {
      // muted from the opening: V1 reads 0 and the mean stops
      {"hist_h3", "h3", "4\n2\n\n\n", stopLine(207), 207, openRefused},
      {"chisq_normal", "h3", "\n", "", 5, openRefused},
      // the dialogue runs, the file keeps its old contents
      {"gen_uniform01", "h", "0\n3\n\n", uniform01Dialogue(), 5,
       "cannot create: Permission denied; it must be writable too: chmod u+w h"},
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
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::PosixFiles));
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(200)));
  Immutable guard(dir.file("h3"));
  SAMPLES_SKIP_UNLESS(Needs().machine(guard.set(), "immutable files (chattr +i)"));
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
  SAMPLES_SKIP_UNLESS(nobodyNeeds());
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
       mutedLine("chisq_normal",
                 "sample file \"h3\" holds 199 records, and the test reads the first 200: run "
                 "gen_normal with a sample size of at least 200",
                 100),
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

// The line on standard error says what to do where that is not obvious: which generator
// writes a missing file, how many records "h3" holds for the test of 200, and that a
// number is out of range rather than no number.
TEST(FaultFiles, MessagesSayWhatToDo) {
  const std::string missing = "cannot open for reading and writing: No such file or directory; ";
  struct Case {
    std::string program, h3, typed, why;
    int code;
  };
  const Case cases[] = {
      {"hist_h3", "", "", "sample file \"h3\": " + missing + "gen_normal writes it", 2},
      {"hist_h", "", "", "sample file \"h\": " + missing + "gen_uniform01 writes it", 2},
      {"hist_h1", "", "", "sample file \"h1\": " + missing + "gen_uniform writes it", 2},
      {"hist_h2", "", "", "sample file \"h2\": " + missing + "gen_exponential writes it", 2},
      {"chisq_normal", "", "", "sample file \"h3\": " + missing + "gen_normal writes it", 2},
      {"chisq_normal", counting(10), "",
       "sample file \"h3\" holds 10 records, and the test reads the first 200: run gen_normal "
       "with a sample size of at least 200",
       100},
      {"gen_uniform01", "", "99999999999\n",
       "typed answer \"99999999999\" is out of range: a whole number from -2147483648 to "
       "2147483647",
       106},
      {"gen_uniform01", "", "0\n-$100000000\n",
       "typed answer \"-$100000000\" is out of range: a whole number from -2147483648 to "
       "2147483647",
       106},
      {"gen_uniform01", "", "0\n12x\n", "typed answer \"12x\" is not a number", 106},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.h3.empty()) {
      ASSERT_TRUE(dir.writeFile("h3", c.h3));
    }
    const RunResult r = runProgram(c.program, c.typed, {.cwd = dir.path()});
    EXPECT_EQ(mutedLine(c.program, c.why, c.code), r.err) << c.program;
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

// What a directory holds, by name: that no temporary file was left.
int entries(const TempDir& dir) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                        std::filesystem::directory_iterator()));
}

RunResult sampleText(const TempDir& dir, std::vector<std::string> args, std::string_view input,
                     RunOptions options = {}) {
  options.cwd = dir.path();
  options.args = std::move(args);
  return runProgram("sample_text", input, options);
}

// sample_text replaces a sample file as a generator writes one: a read-only file is
// refused and kept with its mode, and a read-only file is still printed.
TEST(FaultFiles, SampleTextRespectsAReadOnlySampleFile) {
  SAMPLES_SKIP_UNLESS(nobodyNeeds());
  TempDir dir;
  ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0777));
  ASSERT_TRUE(dir.writeFile("h3", counting(2)));
  ASSERT_EQ(0, ::chmod(dir.file("h3").c_str(), 0444));
  std::vector<std::string> write = asNobody("sample_text");
  write.push_back("--write");
  write.push_back("h3");
  RunResult r = runBehind(write, "5\n", {.cwd = dir.path()});
  EXPECT_EQ(5, r.exitCode);
  EXPECT_EQ(mutedLine("sample_text",
                      "sample file \"h3\": cannot replace: Permission denied; it must be writable "
                      "too: chmod u+w h3",
                      5),
            r.err);
  EXPECT_EQ(hexBytes(counting(2)), hexBytes(dir.readFile("h3")));
  struct stat st;
  ASSERT_EQ(0, ::stat(dir.file("h3").c_str(), &st));
  EXPECT_EQ(0444u, st.st_mode & 07777);
  EXPECT_EQ(1, entries(dir));
  std::vector<std::string> print = asNobody("sample_text");
  print.push_back("h3");
  r = runBehind(print, "", {.cwd = dir.path()});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("1\n2\n", r.out);
}

// Another program's exclusive lock (a generator writing the file): sample_text waits for
// it to read or to replace the file; Ctrl-C ends the wait with the file untouched, and
// once the lock is given up the file is replaced whole.
TEST(FaultFiles, SampleTextWaitsForTheLock) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Locks));
  for (const bool writing : {false, true}) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(2)));
    const int held = ::open(dir.file("h3").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(0, ::flock(held, LOCK_EX));
    const RunResult r = sampleText(
        dir, writing ? std::vector<std::string>{"--write", "h3"} : std::vector<std::string>{"h3"},
        "7\n", {.sigintAfterSeconds = 1});
    ::close(held);
    EXPECT_EQ(255, r.exitCode) << writing;
    EXPECT_EQ("", r.out + r.err) << writing;
    EXPECT_EQ(hexBytes(counting(2)), hexBytes(dir.readFile("h3"))) << writing;
    EXPECT_EQ(1, entries(dir));
  }
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(2)));
  const int held = ::open(dir.file("h3").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::close(held);
  });
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = sampleText(dir, {"--write", "h3"}, "1\n");
  const auto waited = std::chrono::steady_clock::now() - start;
  release.join();
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_EQ(hexBytes(bytes({0x81, 0, 0, 0, 0, 0})), hexBytes(dir.readFile("h3")));
}

// A histogram program at its prompt has the sample file open, with no lock held. POSIX
// renames over an open file: sample_text replaces it, and the histogram reads on in the
// earlier one. Where Windows renames over no open file (wine, FAT, an older Windows) the
// replacement is refused instead with 5; either way nothing is lost and no temporary
// stays.
TEST(FaultFiles, SampleTextReplacesAFileAHistogramHasOpen) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(2)));
  RunResult histogram;
  std::thread reader([&] {
    histogram =
        runProgram("hist_h3", "", {.cwd = dir.path(), .timeoutSeconds = 4, .keepStdinOpen = true});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const RunResult r = sampleText(dir, {"--write", "h3"}, "1\n");
  reader.join();
  ASSERT_TRUE(histogram.timedOut) << histogram.err;  // still at its prompt, the file open
  const bool renamesOverOpenFiles = Needs().build(BuildFeature::PosixFiles).buildLacks().empty();
  if (renamesOverOpenFiles || r.exitCode == 0) {
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(hexBytes(bytes({0x81, 0, 0, 0, 0, 0})), hexBytes(dir.readFile("h3")));
  } else {
    EXPECT_EQ(5, r.exitCode);
    EXPECT_NE(std::string::npos, r.err.find("sample file \"h3\": cannot be replaced: ")) << r.err;
    EXPECT_EQ(hexBytes(counting(2)), hexBytes(dir.readFile("h3")));
  }
  EXPECT_EQ(1, entries(dir));
}

// Links as the generators take them: one's own link is written through (the link stays,
// the file it names is replaced); another user's link in a shared directory, and a link
// to a missing file, are refused and nothing is created.
TEST(FaultFiles, SampleTextAndSymbolicLinks) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::PosixFiles));
  TempDir dir;
  ASSERT_EQ(0, ::chmod(dir.path().c_str(), 01777));
  ASSERT_TRUE(dir.writeFile("mine", "my own file"));
  struct Case {
    const char* name;
    std::string target;
    bool planted;
    std::string why;
  };
  const Case cases[] = {
      {"own link", dir.file("mine"), false, ""},
      {"planted link", dir.file("mine"), true,
       "cannot replace: a symbolic link of another user is not written through"},
      {"dangling link", dir.file("absent"), false,
       "cannot replace: a symbolic link to a missing file"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(dir.writeFile("mine", "my own file"));
    ::unlink(dir.file("h3").c_str());
    ASSERT_EQ(0, ::symlink(c.target.c_str(), dir.file("h3").c_str()));
    if (c.planted) {
      ASSERT_EQ(0, ::lchown(dir.file("h3").c_str(), 65534, 65534));
    }
    const RunResult r = sampleText(dir, {"--write", "h3"}, "1\n");
    if (c.why.empty()) {
      EXPECT_EQ(0, r.exitCode) << r.err;
      EXPECT_EQ(hexBytes(bytes({0x81, 0, 0, 0, 0, 0})), hexBytes(dir.readFile("mine")));
    } else {
      EXPECT_EQ(5, r.exitCode) << c.name;
      EXPECT_EQ(mutedLine("sample_text", "sample file \"h3\": " + c.why, 5), r.err) << c.name;
      EXPECT_EQ("my own file", dir.readFile("mine")) << c.name;
    }
    EXPECT_FALSE(dir.exists("absent")) << c.name;
    struct stat st;
    ASSERT_EQ(0, ::lstat(dir.file("h3").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": the link was replaced";
    EXPECT_EQ(2, entries(dir)) << c.name;
  }
}

// Past the file-size limit: the failure is reported with 101, the earlier file is kept
// and no temporary file is left; with no earlier file none appears.
TEST(FaultFiles, SampleTextPastTheFileSizeLimit) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Signals));
  std::string values;
  for (int i = 0; i < 500; ++i) values += "0.5\n";
  for (const bool earlier : {true, false}) {
    TempDir dir;
    if (earlier) {
      ASSERT_TRUE(dir.writeFile("h3", counting(2)));
    }
    std::vector<std::string> command = withProgram({"prlimit", "--fsize=1000"}, "sample_text");
    command.push_back("--write");
    command.push_back("h3");
    const RunResult r = runBehind(command, values, {.cwd = dir.path()});
    EXPECT_EQ(101, r.exitCode) << earlier;
    EXPECT_EQ(mutedLine("sample_text", "sample file \"h3\": write failed: File too large", 101),
              r.err);
    EXPECT_EQ(earlier ? 1 : 0, entries(dir));
    if (earlier) {
      EXPECT_EQ(hexBytes(counting(2)), hexBytes(dir.readFile("h3")));
    }
  }
}

// --png never names a sample file: by its name in any directory or by what it is (a
// link, a hard link). Refused before the dialogue, with nothing read or written.
struct PictureCase {
  std::string path, how;  // how: "link", "hard", "fifo" or "" for the name alone
  std::string why;
};

void expectPictureFileRefused(const PictureCase& c) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  if (c.how == "link") {
    ASSERT_EQ(0, ::symlink("h3", dir.file(c.path).c_str()));
  }
  if (c.how == "hard") {
    ASSERT_EQ(0, ::link(dir.file("h3").c_str(), dir.file(c.path).c_str()));
  }
  if (c.how == "fifo") {
    ASSERT_EQ(0, ::mkfifo(dir.file(c.path).c_str(), 0600));
  }
  RunOptions options{.cwd = dir.path(), .timeoutSeconds = 5, .keepStdinOpen = true};
  options.args = {"--png", c.path};
  const RunResult r = runProgram("hist_h3", "4\n2\n\n\n", options);
  EXPECT_FALSE(r.timedOut) << c.path;
  EXPECT_EQ(2, r.exitCode) << c.path << " " << c.how;
  EXPECT_EQ("", r.out) << c.path;
  EXPECT_EQ("hist_h3: the picture file \"" + c.path + "\" " + c.why + " (see --help)\n", r.err);
  EXPECT_EQ(hexBytes(counting(4)), hexBytes(dir.readFile("h3"))) << c.path;
  EXPECT_EQ(c.how.empty() ? 1 : 2, entries(dir)) << c.path;
}

TEST(FaultFiles, PictureFileThatIsASampleFile) {
  const std::string byName = "has the name of a sample file, which the picture would replace";
  const std::string byIdentity = "is the sample file \"h3\", which the picture would replace";
  const PictureCase cases[] = {
      {"h3", "", byName},
      {"./h3", "", byName},
      {"b", "", byName},
      {"sub/h1", "", byName},
      {"chart.png", "link", byIdentity},
      {"chart.png", "hard", byIdentity},
  };
  for (const PictureCase& c : cases) expectPictureFileRefused(c);
}

// Nor something that is no regular file: a pipe would hold the run, a device swallow
// the picture.
TEST(FaultFiles, PictureFileThatIsNoRegularFile) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png).build(BuildFeature::PosixFiles));
  const PictureCase cases[] = {
      {"chart.png", "fifo", "is not a regular file (a pipe)"},
      {"/dev/full", "", "is not a regular file (a device)"},
      {".", "", "is not a regular file (a directory)"},
      {"missing/chart.png", "", "cannot be made: \"missing\" does not exist"},
      {"h3/chart.png", "", "cannot be made: \"h3\" is not a directory"},
  };
  for (const PictureCase& c : cases) expectPictureFileRefused(c);
}

// A picture that cannot be written whole (past the file-size limit) leaves the earlier
// picture as it was and no temporary file; the table is all there and the failure line
// says why.
TEST(FaultFiles, PictureFailureKeepsTheEarlierPicture) {
  SAMPLES_SKIP_UNLESS(
      Needs().build(BuildFeature::Png).build(BuildFeature::Signals).tools({"prlimit"}));
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  ASSERT_TRUE(dir.writeFile("chart.png", "an earlier picture"));
  const HistogramBuildTexts h3 = histogramBuilds()[0];
  std::vector<std::string> command = withProgram({"prlimit", "--fsize=100"}, "hist_h3");
  command.push_back("--png");
  command.push_back("chart.png");
  const RunResult r = runBehind(command, "4\n2\n\n\n", {.cwd = dir.path()});
  EXPECT_EQ(sizePrompt(4) + BinPrompt + exampleTable(h3.captions) +
                "Graphics error-9  Cannot write the chart to \"chart.png\": File too large" + CRLF,
            r.out);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_EQ("an earlier picture", dir.readFile("chart.png"));
  EXPECT_EQ(2, entries(dir));
}

}  // namespace
}  // namespace samples_test::fault
