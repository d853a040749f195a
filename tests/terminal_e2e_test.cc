// The console on a real terminal: the prompts in readable Russian (UTF-8 in the C locale,
// as a terminal shows it), the typed answers echoed by the terminal, and the run waiting
// for Enter after the listing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/bytes.h"
#include "tests/support/generator_texts.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

// The prompts as the terminal shows them; the Latin look-alikes stay Latin.
const std::string SeedPrompt = Uniform01.seed;
const std::string SizePrompt = Uniform01.head + "500" + Uniform01.tail;
const std::string Listing = " 2.32830643653870E-0010 1.60816125571728E-0005 1.10740892589092E-0001";

TEST(Terminal, Uniform01ShowsReadableRussianAndWaitsForEnter) {
  if (!systemConvertsCodePage866()) GTEST_SKIP() << "no IBM866 converter in this system's iconv";
  // The UTF-8 texts above are the programs' code page 866 bytes as the terminal shows them.
  ASSERT_EQ(45u, cp866(SeedPrompt).size());
  ASSERT_EQ(40u, cp866(SizePrompt).size());

  const std::vector<TypingStep> answers = {{"SEED=", "0\r"}, {"V1=", "3\r"}};
  {
    // No Enter after the listing: the run is still waiting when the deadline comes.
    TempDir dir;
    const RunResult r =
        runInPty("gen_uniform01", "", {.cwd = dir.path(), .timeoutSeconds = 2, .steps = answers});
    EXPECT_TRUE(r.timedOut);
    EXPECT_NE(std::string::npos, r.out.find(Listing)) << r.out;
  }
  TempDir dir;
  std::vector<TypingStep> steps = answers;
  steps.push_back({Listing, "\r"});
  const RunResult r = runInPty("gen_uniform01", "", {.cwd = dir.path(), .steps = steps});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(0, r.exitCode);
  // Each prompt ends its line (CR LF, the LF shown as CR LF by the terminal), then the
  // terminal echoes the answer and its Enter.
  EXPECT_EQ(SeedPrompt + "\r\r\n0\r\n" + SizePrompt + "\r\r\n3\r\n" + Listing + "\r\n", r.out);
  EXPECT_EQ(18u, dir.readFile("h").size());
}

// An answer edited as in any modern prompt; the program gets the line the terminal
// shows, so the sample file is that of a piped run with the edited answers.
TEST(Terminal, AnswersAreEditedAsInAnyPrompt) {
  if (!SAMPLES_LINE_EDITOR) GTEST_SKIP() << "built without the line editor";
  const std::string Left = "\x1b[D", Right = "\x1b[C", Home = "\x1b[H", End = "\x1b[F",
                    Delete = "\x1b[3~", Backspace = "\x7f", Up = "\x1b[A";
  struct Case {
    const char* keys;
    std::string seedKeys, sizeKeys, seed, size;
  };
  const Case cases[] = {
      {"Left", "3" + Left + "1", "4", "13", "4"},
      {"Home", "5" + Home + "4", "2", "45", "2"},
      {"Delete", "79" + Left + Delete, "6" + Left + Right + "1", "7", "61"},
      {"Backspace, End", "86" + Backspace, "5" + Home + "1" + End + "2", "8", "152"},
      {"Up: the answer before", "3", Up, "3", "3"},
  };
  for (const Case& c : cases) {
    for (const std::string term : {"", "xterm"}) {  // none, and the usual terminal
      TempDir piped;
      ASSERT_EQ(0,
                runProgram("gen_uniform01", c.seed + "\n" + c.size + "\n\n", {.cwd = piped.path()})
                    .exitCode);
      TempDir dir;
      const RunResult r = runInPty(
          "gen_uniform01", "",
          {.cwd = dir.path(),
           .env = {{"TERM", term}},
           .steps = {{"SEED=", c.seedKeys + "\r"}, {"V1=", c.sizeKeys + "\r"}, {"E-0", "\r"}}});
      EXPECT_FALSE(r.timedOut) << c.keys << " TERM=" << term;
      EXPECT_EQ(0, r.exitCode) << c.keys << " TERM=" << term;
      EXPECT_EQ(hexBytes(piped.readFile("h")), hexBytes(dir.readFile("h")))
          << c.keys << " TERM=" << term;
    }
  }
}

}  // namespace
}  // namespace samples_test
