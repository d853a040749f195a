// --help, --version and an unknown argument, for every program: the text or the one
// refusal line, the exit code, and no file touched, not even the program's own sample
// file. With no arguments the programs run their dialogue (the other transcripts).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

const char* const Programs[] = {"gen_uniform01", "gen_uniform",  "gen_exponential", "gen_normal",
                                "gen_discrete",  "hist_h3",      "hist_h",          "hist_h1",
                                "hist_h2",       "chisq_normal", "sample_text"};

// Every sample file present, with bytes that no program writes, so a touch shows.
const char* const SampleFiles[] = {"h", "h1", "h2", "h3", "b"};
const std::string Marker = "not a sample\n";

void fillDirectory(const TempDir& dir) {
  for (const char* f : SampleFiles) ASSERT_TRUE(dir.writeFile(f, Marker));
}

void expectUntouched(const TempDir& dir, const std::string& program) {
  for (const char* f : SampleFiles) EXPECT_EQ(Marker, dir.readFile(f)) << program << " " << f;
  EXPECT_FALSE(dir.exists("chart.png")) << program;
}

TEST(CommandLine, EveryProgramAnswersHelpVersionAndRefusesTheUnknown) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outPattern;  // with PROGRAM for the program's name
    std::string errPattern;
  };
  const Case Cases[] = {
      {{"--help"}, 0, "^Usage: PROGRAM[\\s\\S]*\nThe manual: man PROGRAM\n$", "^$"},
      {{"--version"}, 0, "^PROGRAM \\(random samples\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$", "^$"},
      {{"--bogus"}, 2, "^$", "^PROGRAM: unknown argument \"--bogus\"; see PROGRAM --help\n$"},
      {{"-"}, 2, "^$", "^PROGRAM: unknown argument \"-\"; see PROGRAM --help\n$"},
  };
  for (const char* program : Programs) {
    for (const Case& c : Cases) {
      TempDir dir;
      fillDirectory(dir);
      RunOptions options{.cwd = dir.path()};
      options.args = c.args;
      // Answers that a dialogue would take, so a program that ran would touch its file.
      const RunResult r = runProgram(program, "0\n5\n1\n2\n\n\n\n", options);
      auto pattern = [&](const std::string& p) {
        return std::regex(std::regex_replace(p, std::regex("PROGRAM"), program));
      };
      EXPECT_EQ(c.exitCode, r.exitCode) << program << " " << c.args[0];
      EXPECT_TRUE(std::regex_search(r.out, pattern(c.outPattern))) << program << "\n" << r.out;
      EXPECT_TRUE(std::regex_search(r.err, pattern(c.errPattern))) << program << "\n" << r.err;
      expectUntouched(dir, program);
    }
  }
}

// A program without operands refuses one; the help is the same whatever follows it.
TEST(CommandLine, AnOperandIsRefusedAndHelpWins) {
  TempDir dir;
  fillDirectory(dir);
  RunOptions options{.cwd = dir.path()};
  options.args = {"h3"};
  RunResult r = runProgram("gen_normal", "0\n5\n1\n2\n\n", options);
  EXPECT_EQ(2, r.exitCode);
  EXPECT_EQ("gen_normal: unknown argument \"h3\"; see gen_normal --help\n", r.err);
  options.args = {"--help", "--bogus"};
  r = runProgram("chisq_normal", "\n", options);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(0u, r.out.find("Usage: chisq_normal\n"));
  expectUntouched(dir, "gen_normal");
}

}  // namespace
}  // namespace samples_test
