#include "histogram/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace samples {
namespace {

using Action = HistogramArguments::Action;

TEST(HistogramArguments, OnlyPngAndHelpAreKnown) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    Action action;
    const char* pictureFile;
    const char* refusal;
  };
  const Case Cases[] = {
      {{}, Action::Run, nullptr, ""},
      {{"--png", "chart.png"}, Action::Run, "chart.png", ""},
      {{"--png", "--help"}, Action::Run, "--help", ""},  // a file may have any name
      {{"--help"}, Action::Help, nullptr, ""},
      {{"--png", "a.png", "--help"}, Action::Help, "a.png", ""},
      {{"--png"}, Action::Refuse, nullptr, "--png needs a file name (see --help)"},
      {{"--png", ""}, Action::Refuse, nullptr, "--png needs a file name (see --help)"},
      {{"--png", "a", "--png", "b"}, Action::Refuse, nullptr, "--png given twice (see --help)"},
      {{"-png", "a"}, Action::Refuse, nullptr, "unknown argument \"-png\" (see --help)"},
      {{"h3"}, Action::Refuse, nullptr, "unknown argument \"h3\" (see --help)"},
      {{"--png", "a", "x"}, Action::Refuse, nullptr, "unknown argument \"x\" (see --help)"},
  };
  for (const Case& c : Cases) {
    std::vector<const char*> argv{"hist_h3"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const HistogramArguments a =
        parseHistogramArguments(static_cast<int>(argv.size()), argv.data());
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(c.action, a.action) << what;
    EXPECT_STREQ(c.pictureFile, a.pictureFile) << what;
    EXPECT_EQ(c.refusal, a.refusal) << what;
  }
}

TEST(HistogramArguments, HelpNamesTheProgramItsFileAndThePngOption) {
  const std::string help = histogramHelp(BuildH2);
  EXPECT_EQ(0u, help.find("Usage: hist_h2 [--png FILE]\n"));
  EXPECT_NE(std::string::npos, help.find("\"h2\""));
  EXPECT_NE(std::string::npos, help.find("  --png FILE  "));
  EXPECT_EQ('\n', help.back());
}

}  // namespace
}  // namespace samples
