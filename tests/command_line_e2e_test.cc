// --help, --version and an unknown argument, for every program: the text or the one
// refusal line, the exit code, and no file touched, not even the program's own sample
// file. With no arguments the programs run their dialogue (the other transcripts).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "lib/version.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

// Every program the build adds (tests/CMakeLists.txt).
std::vector<std::string> programs() {
  std::vector<std::string> names;
  std::istringstream words(SAMPLES_PROGRAMS);
  for (std::string name; words >> name;) names.push_back(name);
  return names;
}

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
  // The texts, with P for the program's name: standard output begins with `outHead` and
  // ends with `outTail` (both "" for nothing), standard error is `err`.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outHead, outTail, err;
  };
  const Case Cases[] = {
      {{"--help"}, 0, "Usage: P", "\nThe manual: man P\n", ""},
      {{"--version"}, 0, "P (random samples) " SAMPLES_VERSION "\n", "", ""},
      {{"--bogus"}, 2, "", "", "P: unknown argument \"--bogus\" (see --help)\n"},
      {{"-"}, 2, "", "", "P: unknown argument \"-\" (see --help)\n"},
      {{"--lang", "xx"}, 2, "", "", "P: unknown language \"xx\" (see --help)\n"},
      {{"--lang"}, 2, "", "", "P: --lang needs a LANG (see --help)\n"},
      // bytes, as given: no character set is assumed
      {{"-\xFF"}, 2, "", "", "P: unknown argument \"-\xFF\" (see --help)\n"},
  };
  ASSERT_FALSE(programs().empty());
  for (const std::string& program : programs()) {
    auto named = [&](std::string text) {
      for (std::size_t at; (at = text.find('P')) != std::string::npos;)
        text.replace(at, 1, program);
      return text;
    };
    for (const Case& c : Cases) {
      if (c.args[0] == "-\xFF" && !Needs().build(BuildFeature::ArgumentBytes).buildLacks().empty())
        continue;
      TempDir dir;
      fillDirectory(dir);
      RunOptions options{.cwd = dir.path()};
      options.args = c.args;
      // Answers that a dialogue would take, so a program that ran would touch its file.
      const RunResult r = runProgram(program, "0\n5\n1\n2\n\n\n\n", options);
      const std::string head = named(c.outHead), tail = named(c.outTail);
      EXPECT_EQ(c.exitCode, r.exitCode) << program << " " << c.args[0];
      EXPECT_TRUE(r.out.starts_with(head) && r.out.ends_with(tail) &&
                  r.out.size() >= head.size() + tail.size())
          << program << "\n"
          << r.out;
      if (c.args[0] == "--version") {
        EXPECT_EQ(1, std::count(r.out.begin(), r.out.end(), '\n')) << program;
      }
      EXPECT_EQ(named(c.err), r.err) << program;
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
  EXPECT_EQ("gen_normal: unknown argument \"h3\" (see --help)\n", r.err);
  options.args = {"--help", "--bogus"};
  r = runProgram("chisq_normal", "\n", options);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(0u, r.out.find("Usage: chisq_normal [--explain]\n"));
  expectUntouched(dir, "gen_normal");
}

// --lang en turns every program's texts into plain ASCII, and SAMPLES_LANG=en does the
// same for a session: the same bytes either way, on the road of every sample file. An
// unknown session language is refused like an unknown --lang, touching no file.
TEST(CommandLine, EnglishIsPlainAsciiFromTheOptionAndTheSession) {
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* answers;
  } Road[] = {
      {"gen_uniform01", {}, "0\n600\n100\n\n"},
      {"gen_uniform", {}, "3\n80\n-5\n5\n\n"},
      {"gen_exponential", {}, "7\n100\n2\n\n"},
      {"gen_normal", {}, "0\n200\n10\n2\n\n"},
      {"gen_discrete", {}, "0\n20\n\n"},
      {"hist_h", {"--png", "h.png", "--fit"}, "900\n100\n12\n\n\n"},
      {"hist_h1", {"--png", "h1.png", "--fit"}, "80\n12\n\n\n"},
      {"hist_h2", {"--png", "h2.png", "--fit"}, "900\n100\n12\n\n\n"},
      {"hist_h3", {"--png", "h3.png", "--fit"}, "200\n12\n\n\n"},
      {"chisq_normal", {"--explain"}, "\n"},
      {"sample_text", {"h3"}, ""},
  };
  TempDir byOption, bySession;
  for (const auto& step : Road) {
    RunOptions option{.cwd = byOption.path()};
    option.args = step.args;
    option.args.insert(option.args.begin(), {"--lang", "en"});
    RunOptions session{.cwd = bySession.path(), .env = {{"SAMPLES_LANG", "en"}}};
    session.args = step.args;
    const RunResult a = runProgram(step.program, step.answers, option);
    const RunResult b = runProgram(step.program, step.answers, session);
    // Without libpng (the ARM and browser builds) --png takes the chart's failure path,
    // exit code 1.
    const bool picture = !step.args.empty() && step.args[0] == "--png";
    EXPECT_TRUE(a.exitCode == 0 || (picture && a.exitCode == 1)) << step.program << ": " << a.err;
    EXPECT_FALSE(a.out.empty()) << step.program;
    const std::string all = a.out + a.err;
    EXPECT_TRUE(std::all_of(all.begin(), all.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << step.program << "\n"
        << all;
    EXPECT_EQ(a.out, b.out) << step.program;
    EXPECT_EQ(a.err, b.err) << step.program;
    EXPECT_EQ(a.exitCode, b.exitCode) << step.program;
  }
  for (const std::string& program : programs()) {
    TempDir dir;
    fillDirectory(dir);
    RunOptions options{.cwd = dir.path(), .env = {{"SAMPLES_LANG", "xx"}}};
    if (program == "sample_text") options.args = {"h3"};
    const RunResult r = runProgram(program, "0\n5\n1\n2\n\n\n\n", options);
    EXPECT_EQ(2, r.exitCode) << program;
    EXPECT_EQ(program + ": unknown language in SAMPLES_LANG \"xx\" (see --help)\n", r.err);
    EXPECT_EQ("", r.out) << program;
    expectUntouched(dir, program);
  }
}

}  // namespace
}  // namespace samples_test
