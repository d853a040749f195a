#include "lib/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "lib/run_end.h"
#include "tests/support/temp_dir.h"

namespace samples {
namespace {

using samples_test::TempDir;

long entries(const TempDir& dir) {
  return std::distance(std::filesystem::directory_iterator(dir.path()),
                       std::filesystem::directory_iterator());
}

// Whatever becomes of a replacement, nothing but the target stays: a replacement left
// unfinished is abandoned, and what took the target's name meanwhile is not renamed over.
TEST(FileReplacement, LeavesNoTemporaryAndRenamesOverNoNewcomer) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("out", "earlier"));
  {
    FileReplacement r;
    ASSERT_TRUE(r.begin(dir.file("out").c_str(), OutputKind::Output));
    ASSERT_TRUE(r.write("half", 4));
    EXPECT_EQ(2, entries(dir));  // the temporary beside it
  }
  EXPECT_EQ(1, entries(dir));
  EXPECT_EQ("earlier", dir.readFile("out"));

  FileReplacement r;
  ASSERT_TRUE(r.begin(dir.file("new").c_str(), OutputKind::Output));
  ASSERT_EQ(0, ::mkfifo(dir.file("new").c_str(), 0600));  // came meanwhile
  EXPECT_FALSE(r.commit());
  EXPECT_EQ("a pipe, not a regular file", r.reason());
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.file("new").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(2, entries(dir));
}

// The end of a run removes what is still there, a directory with its entry too, and no
// temporary is made after it.
TEST(FileReplacement, TheEndOfARunRemovesEveryTemporary) {
  TempDir dir;
  FileReplacement file;
  ASSERT_TRUE(file.begin(dir.file("key.csv").c_str(), OutputKind::Output));
  ASSERT_TRUE(file.write("seed\n", 5));
  TemporaryDirectory seed;
  int error = 0;
  ASSERT_TRUE(seed.make(dir.file("7"), "h3", &error));
  ASSERT_TRUE(dir.writeFile(seed.path().substr(dir.path().size() + 1) + "/h3", "sample"));
  EXPECT_EQ(2, entries(dir));
  removeTemporaryFiles();
  EXPECT_EQ(0, entries(dir));
  FileReplacement late;
  EXPECT_FALSE(late.begin(dir.file("late").c_str(), OutputKind::Output));
  EXPECT_EQ(EINTR, late.error());
  allowTemporaries();
  EXPECT_TRUE(replaceFile(dir.file("late").c_str(), OutputKind::Output, "bytes", nullptr, nullptr));
  EXPECT_EQ("bytes", dir.readFile("late"));
}

}  // namespace
}  // namespace samples
