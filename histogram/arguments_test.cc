#include "histogram/arguments.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples {
namespace {

// argv as a main receives it: the program's name, then the arguments.
struct Argv {
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "hist_h3");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  CommandLine line() { return {static_cast<int>(strings.size()), pointers.data()}; }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

// Only --png FILE, --fit, --help and --version are known; every refusal ends the run with 2
// before anything is opened (the accepted lines run the program: the end-to-end tests).
TEST(HistogramArguments, OnlyPngFitHelpAndVersionAreKnown) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* stderrLine;  // a regular expression
  };
  const Case Cases[] = {
      {{"--help"}, 0, "^$"},
      {{"--png", "a.png", "--help"}, 0, "^$"},
      {{"--version"}, 0, "^$"},
      {{"--png"}, 2, "^hist_h3: --png needs a FILE \\(see --help\\)\n$"},
      {{"--png", ""}, 2, "^hist_h3: --png needs a FILE \\(see --help\\)\n$"},
      {{"--png", "a", "--png", "b"}, 2, "^hist_h3: --png given twice \\(see --help\\)\n$"},
      {{"-png", "a"}, 2, "^hist_h3: unknown argument \"-png\" \\(see --help\\)\n$"},
      {{"h3"}, 2, "^hist_h3: unknown argument \"h3\" \\(see --help\\)\n$"},
      {{"--png", "a", "x"}, 2, "^hist_h3: unknown argument \"x\" \\(see --help\\)\n$"},
      {{"--fit", "--help"}, 0, "^$"},
      {{"--fit=yes"}, 2, "^hist_h3: unknown argument \"--fit=yes\" \\(see --help\\)\n$"},
  };
  for (const Case& c : Cases) {
    Argv argv(c.args);
    EXPECT_EXIT(runHistogramCommand(BuildH3, argv.line()), testing::ExitedWithCode(c.exitCode),
                c.stderrLine)
        << c.args[0];
  }
}

// --help on standard output: the program, its file and the --png and --fit options.
TEST(HistogramArguments, HelpNamesTheProgramItsFileAndThePngOption) {
#ifdef _WIN32
  constexpr bool forked = false;  // a death test starts the test again, in a new directory
#else
  constexpr bool forked = true;
#endif
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(forked, "death tests that fork"));
  samples_test::TempDir dir;
  const std::string out = dir.file("help");
  Argv argv({"--help"});
  EXPECT_EXIT(
      {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        runHistogramCommand(BuildH2, argv.line());
      },
      testing::ExitedWithCode(0), "^$");
  const std::string help = dir.readFile("help");
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(0u, help.find("Usage: hist_h2 [--png FILE] [--fit]\n"));
  EXPECT_NE(std::string::npos, help.find("\"h2\""));
  EXPECT_NE(std::string::npos, help.find("  --png FILE  "));
  EXPECT_NE(std::string::npos, help.find("  --fit  "));
  EXPECT_EQ('\n', help.back());
}

}  // namespace
}  // namespace samples
