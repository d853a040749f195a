/*
 * Feeds readCommandLine hand-built argument lists against three small usage tables and checks the
 * slots it fills, the language it chooses and the message and exit code of a refused line. The
 * tables point at file-level variables, so the tests share those slots, and with them the
 * SAMPLES_LANG variable and the current language. Lines that must end the process run inside
 * EXPECT_EXIT, in a child process, so nothing they change comes back to the parent. The last two
 * tests compare the help and version texts whole.
 */
#include "lib/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/language.h"
#include "lib/version.h"

namespace samples {
namespace {

// argv as a main receives it, from a list of arguments after the name.
struct Argv {
  // The name goes in before any pointer is taken, since an insertion can reallocate the vector or
  // shift its strings. For {"h3"} the strings are "prog" and "h3", and the pointers are those two
  // and a null.
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "prog");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  // The count comes from strings, which leaves out the closing null pointer. The line points into
  // this object, so the Argv must outlive the read.
  CommandLine line() { return {static_cast<int>(strings.size()), pointers.data()}; }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

bool flag = false;
const char* png = nullptr;
// One slot, so WithOperand takes one operand: with none the line is refused as incomplete, and a
// second one is an unknown argument.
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

// The tables keep what an earlier read gave (a second --png is refused as given twice), so
// each read starts from empty slots.
void clearSlots() {
  flag = false;
  png = nullptr;
  operand[0] = nullptr;
}

TEST(ReadCommandLine, NoArgumentsChangeNothing) {
  clearSlots();
  Argv argv({});
  readCommandLine(argv.line(), WithOptions);
  EXPECT_FALSE(flag);
  EXPECT_EQ(nullptr, png);
}

TEST(ReadCommandLine, ProgramOptionsTakeTheirValues) {
  clearSlots();
  // The argument after --png is taken as its value. WithOptions has no operands, so "chart.png"
  // standing alone would be refused.
  Argv argv({"--png", "chart.png", "--quiet"});
  readCommandLine(argv.line(), WithOptions);
  EXPECT_TRUE(flag);
  ASSERT_NE(nullptr, png);
  EXPECT_STREQ("chart.png", png);
}

TEST(ReadCommandLine, OperandsFillTheirSlots) {
  clearSlots();
  Argv argv({"h3"});
  readCommandLine(argv.line(), WithOperand);
  EXPECT_STREQ("h3", operand[0]);
}

// The patterns are anchored at both ends, so the refusal must be the whole of stderr. An empty
// value after --png counts as no value.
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
    // An earlier test may have left "h3" in the operand slot, and the case of the missing argument
    // needs it empty when the child starts.
    clearSlots();
    Argv argv(c.args);
    EXPECT_EXIT(readCommandLine(argv.line(), *c.usage), testing::ExitedWithCode(2), c.stderrLine);
  }
}

// --lang over SAMPLES_LANG over the default; the choice is made once the whole line is read.
TEST(ReadCommandLine, LanguageFromTheOptionOrTheSession) {
  struct Case {
    std::vector<std::string> args;
    const char* session;  // SAMPLES_LANG; nullptr unset
    Language language;
  };
  // The option wins in both directions, and an empty SAMPLES_LANG counts as unset.
  const Case Cases[] = {
      {{}, nullptr, Language::Russian},
      {{"--lang", "en"}, nullptr, Language::English},
      {{"--lang", "ru"}, "en", Language::Russian},
      {{}, "en", Language::English},
      {{}, "", Language::Russian},
      {{"--quiet", "--lang", "en", "--png", "p.png"}, "ru", Language::English},
  };
  for (const Case& c : Cases) {
    // The language is process-wide, so a case must not inherit the English chosen by the one
    // before it.
    setLanguage(Language::Russian);
    if (c.session != nullptr)
      setenv("SAMPLES_LANG", c.session, 1);
    else
      unsetenv("SAMPLES_LANG");
    clearSlots();
    Argv argv(c.args);
    readCommandLine(argv.line(), WithOptions);
    EXPECT_EQ(c.language, currentLanguage())
        << c.args.size() << " " << (c.session ? c.session : "-");
  }
  unsetenv("SAMPLES_LANG");
  setLanguage(Language::Russian);
}

// Language names are matched with their case, so "EN" is refused. A bad name from the session is
// reported with the variable it came from.
TEST(ReadCommandLine, UnknownLanguageIsRefused) {
  const struct {
    std::vector<std::string> args;
    const char* session;
    const char* stderrLine;
  } Cases[] = {
      {{"--lang", "de"}, nullptr, "^prog: unknown language \"de\" \\(see --help\\)\n$"},
      {{"--lang", "EN"}, nullptr, "^prog: unknown language \"EN\" \\(see --help\\)\n$"},
      {{"--lang"}, nullptr, "^prog: --lang needs a LANG \\(see --help\\)\n$"},
      {{"--lang", "en", "--lang", "ru"}, nullptr, "^prog: --lang given twice \\(see --help\\)\n$"},
      {{}, "fr", "^prog: unknown language in SAMPLES_LANG \"fr\" \\(see --help\\)\n$"},
  };
  for (const auto& c : Cases) {
    if (c.session != nullptr)
      setenv("SAMPLES_LANG", c.session, 1);
    else
      unsetenv("SAMPLES_LANG");
    Argv argv(c.args);
    EXPECT_EXIT(readCommandLine(argv.line(), Plain), testing::ExitedWithCode(2), c.stderrLine);
  }
  unsetenv("SAMPLES_LANG");
}

// Exit code 0 shows that the line was not judged past the first argument: --bogus would have given
// 2. The pattern "^$" demands an empty stderr.
TEST(ReadCommandLine, HelpAndVersionWinOverWhatFollows) {
  Argv help({"--help", "--bogus"});
  EXPECT_EXIT(readCommandLine(help.line(), Plain), testing::ExitedWithCode(0), "^$");
  Argv version({"--version", "--bogus"});
  EXPECT_EXIT(readCommandLine(version.line(), Plain), testing::ExitedWithCode(0), "^$");
}

// The program's own options come first in table order, then the built-in ones, with every help
// text starting in the same column.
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
      "  --lang LANG   the language of the texts: ru (the default) or en; SAMPLES_LANG=en\n"
      "                chooses English for a whole session\n"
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
