// The files the programs write whole besides the sample files (a histogram's --png,
// sample_study's --png, --key, --values and --samples), end to end and for every program
// that writes one: what may not be replaced is refused before any work, one's own link is
// written through, the earlier file's permissions stay, no temporary sits at a name that
// another user could plant, and no end of a run (a signal, a held terminal, a full
// medium) leaves one behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test::fault {
namespace {

// A program with the option that names the output, and what its refusals call it.
struct Writer {
  std::string program;
  std::vector<std::string> args;  // the output's path comes last
  std::string input;
  std::string what;
  bool picture = false;  // a PNG picture, which a build without libpng cannot write
};

bool writes(const Writer& w) {
  return !w.picture || Needs().build(BuildFeature::Png).buildLacks().empty();
}

const std::vector<std::string> Study = {"normal", "0", "1", "--seeds", "0..3"};

std::vector<Writer> writers() {
  auto study = [](std::vector<std::string> more) {
    std::vector<std::string> args = Study;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  return {{"hist_h3", {"--png"}, "4\n2\n\n\n", "the picture", true},
          {"sample_study", study({"--of", "mean", "--png"}), "", "the picture", true},
          {"sample_study", study({"--key"}), "", "the key"},
          {"sample_study", study({"--of", "mean", "--values"}), "", "the values"}};
}

std::string describe(const Writer& w) { return w.program + " " + w.args.back(); }

RunResult runWriter(const Writer& w, const TempDir& dir, const std::string& path,
                    const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> args = w.args;
  args.push_back(path);
  if (prefix.empty()) {
    RunOptions options{.cwd = dir.path(), .timeoutSeconds = 20, .args = args};
    return runProgram(w.program, w.input, options);
  }
  std::vector<std::string> command = withProgram(prefix, w.program);
  command.insert(command.end(), args.begin(), args.end());
  return runBehind(command, w.input, {.cwd = dir.path(), .timeoutSeconds = 20});
}

std::set<std::string> entries(const std::string& path) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path))
    names.insert(e.path().filename().string());
  return names;
}

std::string replaced(std::string why, const std::string& what) {
  const std::size_t at = why.find("WHAT");
  return at == std::string::npos ? why : why.replace(at, 4, what);
}

// A sample file by any name, and what is no regular file or cannot be made, refused with
// 2 before the program reads or writes anything: the sample, the earlier key and the
// directory stay as they were.
TEST(OutputFiles, WhatMayNotBeReplacedIsRefusedBeforeAnyWork) {
  struct Target {
    std::string path, how;  // how: "link", "hard", "fifo" or "device" made at path; "" as it is
    std::string why;
  };
  const std::string sampleByName = "has the name of a sample file, which WHAT would replace";
  const std::string sampleItself = "is the sample file \"h3\", which WHAT would replace";
  const Target targets[] = {
      {"h3", "", sampleByName},
      {"sub/b", "", sampleByName},
      {"out", "link", sampleItself},
      {"out", "hard", sampleItself},
      {"out", "fifo", "is not a regular file (a pipe)"},
      {"nul", "device", "is not a regular file (a device)"},
      {".", "", "is not a regular file (a directory)"},
      {"afile/out", "", "cannot be made: \"afile\" is not a directory"},
      {"gone/out", "", "cannot be made: \"gone\" does not exist"},
  };
  // Links, FIFOs and devices only where the build sees the POSIX file system.
  const bool posixFiles = Needs().build(BuildFeature::PosixFiles).buildLacks().empty();
  for (const Writer& w : writers()) {
    for (const Target& t : targets) {
      if ((t.how == "link" || t.how == "fifo" || t.how == "device") && !posixFiles) continue;
      SCOPED_TRACE(describe(w) + " " + t.path + " " + t.how);
      TempDir dir;
      ASSERT_TRUE(dir.writeFile("h3", counting(4)));
      ASSERT_TRUE(dir.writeFile("afile", "a file"));
      if (t.how == "link") {
        ASSERT_EQ(0, ::symlink("h3", dir.file(t.path).c_str()));
      }
      if (t.how == "hard") {
        ASSERT_EQ(0, ::link(dir.file("h3").c_str(), dir.file(t.path).c_str()));
      }
      // A device of the test's own (the machine's null device, as root), so that no
      // fault of a program can touch /dev/null itself; without root, /dev/null.
      const std::string path = t.how != "device" || ::geteuid() == 0 ? t.path : "/dev/null";
      if (t.how == "device" && path != "/dev/null") {
        ASSERT_EQ(0, ::mknod(dir.file(t.path).c_str(), S_IFCHR | 0666, makedev(1, 3)));
      }
      if (t.how == "fifo") {
        ASSERT_EQ(0, ::mkfifo(dir.file(t.path).c_str(), 0600));
      }
      const std::set<std::string> before = entries(dir.path());
      const RunResult r = runWriter(w, dir, path);
      EXPECT_FALSE(r.timedOut);
      EXPECT_EQ(2, r.exitCode);
      EXPECT_EQ("", r.out);
      EXPECT_EQ(w.program + ": " + w.what + " file \"" + path + "\" " + replaced(t.why, w.what) +
                    " (see --help)\n",
                r.err);
      EXPECT_EQ(hexBytes(counting(4)), hexBytes(dir.readFile("h3")));
      EXPECT_EQ(before, entries(dir.path()));
      struct stat st;
      if (t.how == "device") {
        ASSERT_EQ(0, ::lstat(path[0] == '/' ? path.c_str() : dir.file(path).c_str(), &st));
        EXPECT_TRUE(S_ISCHR(st.st_mode));
      }
    }
  }
}

// One's own symbolic link stays, and the file it names is replaced, keeping its
// permissions (a teacher's key of mode 600 stays unreadable to the class).
TEST(OutputFiles, OwnLinkIsWrittenThroughAndTheModeIsKept) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::PosixFiles));
  for (const Writer& w : writers()) {
    if (!writes(w)) continue;
    SCOPED_TRACE(describe(w));
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    ASSERT_TRUE(dir.writeFile("real", "an earlier file"));
    ASSERT_EQ(0, ::chmod(dir.file("real").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("real", dir.file("out").c_str()));
    const RunResult r = runWriter(w, dir, "out");
    EXPECT_EQ(0, r.exitCode) << r.err;
    struct stat st;
    ASSERT_EQ(0, ::lstat(dir.file("out").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, ::stat(dir.file("real").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_NE("an earlier file", dir.readFile("real"));
    EXPECT_GT(dir.readFile("real").size(), 16u);
    EXPECT_EQ((std::set<std::string>{"h3", "out", "real"}), entries(dir.path()));
  }
}

// An ordinary user does not replace a file that is read-only to them, as sample_text
// --write does not: refused before any work.
TEST(OutputFiles, AReadOnlyFileIsNotReplaced) {
  SAMPLES_SKIP_UNLESS(Needs()
                          .build(BuildFeature::PosixFiles)
                          .machine(::geteuid() == 0, "root, to run the programs as nobody")
                          .tools({"setpriv"}));
  const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
  for (const Writer& w : writers()) {
    SCOPED_TRACE(describe(w));
    TempDir dir;
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0777));
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    ASSERT_TRUE(dir.writeFile("out", "the teacher's"));
    ASSERT_EQ(0, ::chmod(dir.file("out").c_str(), 0444));
    ASSERT_EQ(0, ::chown(dir.file("out").c_str(), 65534, 65534));
    const RunResult r = runWriter(w, dir, "out", asNobody);
    if (r.exitCode == 126 || r.exitCode == 127) {
      GTEST_SKIP() << "the build is not reachable as nobody";
    }
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ(w.program + ": " + w.what + " file \"out\" cannot be replaced: Permission denied" +
                  " (see --help)\n",
              r.err);
    EXPECT_EQ("the teacher's", dir.readFile("out"));
  }
}

// No temporary at a fixed name: links planted where a run once put its temporaries (the
// values' ".NAME.partial", a new seed's ".SEED.tmp0") lead nowhere; the outputs are
// plain files and directories, and the files the links name are untouched.
TEST(OutputFiles, PlantedLinksLeadNowhere) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("victim", "precious"));
  ASSERT_EQ(0, ::mkdir(dir.file("victimdir").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(dir.file("S").c_str(), 0777));
  ASSERT_EQ(0, ::symlink("victim", dir.file(".v.bin.partial").c_str()));
  ASSERT_EQ(0, ::symlink("../victimdir", dir.file("S/.0.tmp0").c_str()));
  std::vector<std::string> args = Study;
  args.insert(args.end(),
              {"--of", "mean", "--values", "v.bin", "--samples", "S", "--threads", "1"});
  const RunResult r = runProgram("sample_study", "", {.cwd = dir.path(), .args = args});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ("precious", dir.readFile("victim"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("victimdir")));
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.file("v.bin").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(4u * 8, dir.readFile("v.bin").size());
  ASSERT_EQ(0, ::lstat(dir.file("S/0").c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(1200u, std::filesystem::file_size(dir.file("S/0/h3")));
}

// A terminal held with Ctrl-S delays no end: a signal ends the run at once with its code,
// the closing line given its moment and no temporary left, for sample_study behind its
// progress bar and for a designed program behind its prompt.
TEST(OutputFiles, AHeldTerminalDelaysNoEnd) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Signals).build(BuildFeature::BusySignals));
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int signal, exitCode;
  };
  std::vector<std::string> big = {"normal", "0",     "1",         "--seeds", "0..9999999",
                                  "--key",  "k.csv", "--threads", "2"};
  const Case cases[] = {
      {"sample_study", big, SIGTERM, 143}, {"sample_study", big, SIGINT, 255},
      {"sample_study", big, SIGHUP, 129},  {"gen_normal", {}, SIGTERM, 143},
      {"gen_normal", {}, SIGHUP, 129},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + std::to_string(c.signal));
    TempDir dir;
    RunOptions options{.cwd = dir.path(),
                       .timeoutSeconds = 8,
                       .sigintAfterSeconds = 1.0,
                       .signalSent = c.signal,
                       .args = c.args};
    const RunResult r = runInPty(c.program, "\x13", options);  // Ctrl-S at once
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_TRUE(entries(dir.path()).empty()) << *entries(dir.path()).begin();
  }
}

// sample_study's messages name what the user gave, never a temporary of its own; a seed
// that cannot be written whole leaves no directory for it.
TEST(OutputFiles, TheStudysFailuresNameWhatTheUserGave) {
  SAMPLES_SKIP_UNLESS(Needs().tools({"prlimit"}));
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("afile", "a file"));
  std::vector<std::string> args = Study;
  args.insert(args.end(), {"--samples", "afile"});
  const RunResult notDir = runProgram("sample_study", "", {.cwd = dir.path(), .args = args});
  EXPECT_EQ(2, notDir.exitCode);
  EXPECT_EQ("sample_study: the samples directory \"afile\" is not a directory (see --help)\n",
            notDir.err);

  // A file-size limit, where its signal is the build's to ignore.
  if (!Needs().build(BuildFeature::Signals).buildLacks().empty()) return;
  std::vector<std::string> command = withProgram({"prlimit", "--fsize=1000"}, "sample_study");
  command.insert(command.end(), {"normal", "0", "1", "--seeds", "1..1", "--samples", "cls"});
  const RunResult tooLarge = runBehind(command, "", {.cwd = dir.path()});
  EXPECT_EQ(1, tooLarge.exitCode);
  EXPECT_EQ("sample_study: cannot write \"cls/1/h3\": File too large\n", tooLarge.err);
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("cls")));
}

// Standard output as the other programs treat it: a reader gone is 162 with the muted
// run's line; closed at start, it fails only a run that writes there. Spaced seeds, so
// that standard error holds nothing else.
TEST(OutputFiles, TheStudysStandardOutput) {
  TempDir dir;
  std::vector<std::string> args = {"normal", "0", "1", "--seeds", "0..99999", "--spaced"};
  const RunResult gone =
      runProgram("sample_study", "", {.cwd = dir.path(), .brokenStdout = true, .args = args});
  EXPECT_EQ(162, gone.exitCode);
  EXPECT_EQ(mutedLine("sample_study", "standard output: write failed: Broken pipe", 162), gone.err);

  const RunResult closed =
      runProgram("sample_study", "", {.cwd = dir.path(), .closeStdout = true, .args = Study});
  EXPECT_EQ(6, closed.exitCode);
  std::vector<std::string> keyed = Study;
  keyed.insert(keyed.end(), {"--key", "k.csv", "--spaced"});
  const RunResult unused =
      runProgram("sample_study", "", {.cwd = dir.path(), .closeStdout = true, .args = keyed});
  EXPECT_EQ(0, unused.exitCode) << unused.err;
  EXPECT_EQ("", unused.err);
  const std::string key = dir.readFile("k.csv");
  EXPECT_EQ(5, std::count(key.begin(), key.end(), '\n'));
}

}  // namespace
}  // namespace samples_test::fault
