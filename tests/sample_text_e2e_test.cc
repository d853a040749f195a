// sample_text as a user runs it: every generator's file printed as text and written
// back gives the same bytes; a refused input names its line and leaves the earlier file
// as it was; --exact prints the exact values beside the short ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

RunResult sampleText(const TempDir& dir, std::vector<std::string> args, std::string_view input) {
  RunOptions options{.cwd = dir.path()};
  options.args = std::move(args);
  return runProgram("sample_text", input, options);
}

TEST(SampleText, EveryGeneratorsFileGoesToTextAndBackByteForByte) {
  struct Case {
    const char* program;
    const char* file;
    const char* answers;  // SEED, 500 values, the law's parameters, Enter
  };
  const Case Cases[] = {
      {"gen_uniform01", "h", "1511872763\n500\n\n"},  // 2^-32 twice: the smallest values
      {"gen_uniform", "h1", "7\n500\n-3\n1e6\n\n"},  {"gen_exponential", "h2", "-1\n500\n1e30\n\n"},
      {"gen_normal", "h3", "0\n500\n10\n2\n\n"},     {"gen_discrete", "b", "42\n500\n\n"},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_EQ(0, runProgram(c.program, c.answers, {.cwd = dir.path()}).exitCode) << c.program;
    const std::string original = dir.readFile(c.file);
    ASSERT_EQ(c.file == std::string("b") ? 1000u : 3000u, original.size());

    const RunResult text = sampleText(dir, {c.file}, "");
    EXPECT_EQ(0, text.exitCode) << text.err;
    EXPECT_EQ("", text.err);
    EXPECT_EQ(500, std::count(text.out.begin(), text.out.end(), '\n')) << c.program;

    ASSERT_EQ(0, ::mkdir(dir.file("back").c_str(), 0777));
    const RunResult back = sampleText(dir, {"--write", "back/" + std::string(c.file)}, text.out);
    EXPECT_EQ(0, back.exitCode) << back.err;
    EXPECT_EQ("", back.out + back.err);
    EXPECT_EQ(hexBytes(original), hexBytes(dir.readFile("back/" + std::string(c.file))))
        << c.program;
  }
}

TEST(SampleText, ARefusedInputNamesItsLineAndWritesNothing) {
  struct Case {
    const char* file;
    std::string input;
    std::string err;
  };
  std::string many;
  for (int i = 0; i < 501; ++i) many += "0.5\n";
  const Case Cases[] = {
      {"h3", "1\n2\nabc\n", "sample_text: line 3: \"abc\" is not a number"},
      {"h3", "1e39\n", "sample_text: line 1: \"1e39\" is too large for a six-byte real"},
      {"h", many, "sample_text: line 501: \"0.5\" is one value more than 500"},
      {"b", "1\n70000\n", "sample_text: line 2: \"70000\" is outside -32768..32767"},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile(c.file, "earlier"));
    const RunResult r = sampleText(dir, {"--write", c.file}, c.input);
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find(c.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("; nothing was written\n")) << r.err;
    EXPECT_EQ("earlier", dir.readFile(c.file));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                               std::filesystem::directory_iterator()))
        << "a temporary file was left";
  }
}

TEST(SampleText, ExactValuesAndTheRefusedCommandLines) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", bytes({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C,  // 0.1
                                         0x8E, 0, 0, 0, 0x3C, 0x9C,           // -9999
                                         0x81, 0, 0})));                      // a part record
  RunResult r = sampleText(dir, {"--exact", "h3"}, "");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("0.1\t0.1000000000000227373675443232059478759765625\n-9999\t-9999\n", r.out);
  EXPECT_EQ("sample_text: h3: the last 3 bytes are not a whole record, ignored\n", r.err);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case Cases[] = {
      {{}, "sample_text: an argument is missing (see --help)\n"},
      {{"data.txt"},
       "sample_text: FILE must be named h, h1, h2, h3 or b, as a sample file is (see --help)\n"},
      {{"--write", "--exact", "h3"}, "sample_text: --exact and --write together (see --help)\n"},
      {{"h3", "h2"}, "sample_text: unknown argument \"h2\" (see --help)\n"},
  };
  for (const Case& c : Cases) {
    r = sampleText(dir, c.args, "1\n");
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ(c.err, r.err);
  }
  // The failures of a sample file, as the other programs report them.
  r = sampleText(dir, {"h"}, "");
  EXPECT_EQ(2, r.exitCode);
  EXPECT_EQ(
      "sample_text: sample file \"h\": cannot open for reading: No such file or directory "
      "(error 2)\n",
      r.err);
  // A pipe of that name does not hold the run: only a regular file is read.
  ASSERT_EQ(0, ::mkfifo(dir.file("b").c_str(), 0666));
  r = sampleText(dir, {"b"}, "");
  EXPECT_EQ(5, r.exitCode);
  EXPECT_EQ(
      "sample_text: sample file \"b\": cannot open for reading: a pipe holds no sample (error 5)\n",
      r.err);
  r = sampleText(dir, {"--write", "b"}, "1\n");
  EXPECT_EQ(5, r.exitCode);
  EXPECT_EQ(
      "sample_text: sample file \"b\": cannot replace: a pipe of that name is not written (error "
      "5)\n",
      r.err);
}

// An input with no value writes nothing, whatever else it holds; the earlier file stays.
TEST(SampleText, NoValuesIsARefusal) {
  for (const std::string input : {"", "\n\n  \t\r\n", "\xEF\xBB\xBF\n", "\x1A",
                                  "\x1A"
                                  "5\n"}) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", "earlier"));
    const RunResult r = sampleText(dir, {"--write", "h3"}, input);
    EXPECT_EQ(1, r.exitCode) << hexBytes(input);
    EXPECT_EQ("sample_text: the input holds no values; nothing was written\n", r.err);
    EXPECT_EQ("earlier", dir.readFile("h3"));
  }
  // At a POSIX terminal it first says what it expects; Ctrl-D on an empty line ends the
  // input.
  if (!samples_test::Needs().build(samples_test::BuildFeature::Terminal).buildLacks().empty())
    return;
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", "earlier"));
  RunOptions options{.cwd = dir.path(), .steps = {{"Ctrl-D", "\x04"}}};
  options.args = {"--write", "h3"};
  const RunResult r = runInPty("sample_text", "", options);
  EXPECT_EQ(1, r.exitCode);
  // (the terminal's own echo of the Ctrl-D may stand between the two lines)
  const std::string expects =
      "sample_text: type the values for \"h3\", one a line, at most 500 numbers; then Ctrl-D at "
      "the start of a line\r\n";
  const std::string refusal = "sample_text: the input holds no values; nothing was written\r\n";
  EXPECT_EQ(0u, r.out.find(expects)) << r.out;
  ASSERT_GE(r.out.size(), refusal.size()) << r.out;
  EXPECT_EQ(refusal, r.out.substr(r.out.size() - refusal.size())) << r.out;
  EXPECT_EQ("earlier", dir.readFile("h3"));
  // Values typed there are taken line by line, and Ctrl-D on an empty line ends them.
  options.steps = {{"Ctrl-D", "1\r"}, {"1", "2\r"}, {"2", "\x04"}};
  const RunResult typed = runInPty("sample_text", "", options);
  EXPECT_EQ(0, typed.exitCode) << typed.out;
  EXPECT_EQ(bytes({0x81, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0}), dir.readFile("h3"));
}

// A reader that stops reading ends the listing as in every other program: 162 and its line.
TEST(SampleText, AClosedPipeOnStandardOutput) {
  TempDir dir;
  std::string h3;
  for (int i = 0; i < 500; ++i) h3 += bytes({0x81, 0, 0, 0, 0, 0});  // 1
  ASSERT_TRUE(dir.writeFile("h3", h3));
  RunOptions options{.cwd = dir.path(), .brokenStdout = true};
  options.args = {"h3"};
  const RunResult r = runProgram("sample_text", "", options);
  EXPECT_EQ(162, r.exitCode);
  EXPECT_EQ("sample_text: standard output: write failed: Broken pipe (error 162)\n", r.err);
}

}  // namespace
}  // namespace samples_test
