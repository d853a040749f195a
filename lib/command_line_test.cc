#include "lib/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/version.h"

namespace samples {
namespace {

// argv as a main receives it, from a list of arguments after the name.
struct Argv {
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "prog");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  CommandLine line() { return {static_cast<int>(strings.size()), pointers.data()}; }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

bool flag = false;
const char* png = nullptr;
const char* operand[1] = {};

const ProgramOption Options[] = {
    {.name = "--png", .valueName = "FILE", .help = "also save the chart", .value = &png},
    {.name = "--quiet", .help = "say less", .flag = &flag},
};
const ProgramUsage WithOptions = {
    .programName = "prog", .description = "Does things.\n", .options = Options};
const ProgramUsage WithOperand = {
    .programName = "prog", .synopsis = "FILE", .description = "Reads FILE.\n", .operands = operand};
const ProgramUsage Plain = {.programName = "prog", .description = "Runs its dialogue.\n"};

TEST(ReadCommandLine, NoArgumentsChangeNothing) {
  flag = false;
  png = nullptr;
  Argv argv({});
  readCommandLine(argv.line(), WithOptions);
  EXPECT_FALSE(flag);
  EXPECT_EQ(nullptr, png);
}

TEST(ReadCommandLine, ProgramOptionsTakeTheirValues) {
  flag = false;
  png = nullptr;
  Argv argv({"--png", "chart.png", "--quiet"});
  readCommandLine(argv.line(), WithOptions);
  EXPECT_TRUE(flag);
  ASSERT_NE(nullptr, png);
  EXPECT_STREQ("chart.png", png);
}

TEST(ReadCommandLine, OperandsFillTheirSlots) {
  operand[0] = nullptr;
  Argv argv({"h3"});
  readCommandLine(argv.line(), WithOperand);
  EXPECT_STREQ("h3", operand[0]);
}

TEST(ReadCommandLine, RefusalsNameHelpAndExitWith2) {
  struct Case {
    const ProgramUsage* usage;
    std::vector<std::string> args;
    const char* stderrLine;  // a regular expression
  };
  const Case Cases[] = {
      {&Plain, {"extra"}, "^prog: unknown argument \"extra\" \\(see --help\\)\n$"},
      {&Plain, {"-h"}, "^prog: unknown argument \"-h\" \\(see --help\\)\n$"},
      {&WithOptions, {"--png"}, "^prog: --png needs a FILE \\(see --help\\)\n$"},
      {&WithOptions, {"--png", ""}, "^prog: --png needs a FILE \\(see --help\\)\n$"},
      {&WithOptions, {"--png", "a", "--png", "b"}, "^prog: --png given twice \\(see --help\\)\n$"},
      {&WithOperand, {}, "^prog: an argument is missing \\(see --help\\)\n$"},
      {&WithOperand, {"h3", "h2"}, "^prog: unknown argument \"h2\" \\(see --help\\)\n$"},
  };
  for (const Case& c : Cases) {
    Argv argv(c.args);
    EXPECT_EXIT(readCommandLine(argv.line(), *c.usage), testing::ExitedWithCode(2), c.stderrLine);
  }
}

TEST(ReadCommandLine, HelpAndVersionWinOverWhatFollows) {
  Argv help({"--help", "--bogus"});
  EXPECT_EXIT(readCommandLine(help.line(), Plain), testing::ExitedWithCode(0), "^$");
  Argv version({"--version", "--bogus"});
  EXPECT_EXIT(readCommandLine(version.line(), Plain), testing::ExitedWithCode(0), "^$");
}

TEST(HelpText, ListsUsageDescriptionOptionsAndTheManual) {
  EXPECT_EQ(
      "Usage: prog\n"
      "       prog --help | --version\n"
      "\n"
      "Does things.\n"
      "\n"
      "Options:\n"
      "  --png FILE    also save the chart\n"
      "  --quiet       say less\n"
      "  --help        this text\n"
      "  --version     the version\n"
      "\n"
      "The manual: man prog\n",
      helpText(WithOptions));
}

TEST(VersionLine, NamesProgramSuiteAndVersion) {
  EXPECT_STREQ("prog (random samples) " SAMPLES_VERSION, versionLine("prog"));
}

}  // namespace
}  // namespace samples
