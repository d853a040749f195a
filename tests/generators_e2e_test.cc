// The five generators run as a user runs them: typed answers on standard input, a fresh
// directory, and the standard output bytes, the sample file bytes and the exit code
// compared with the worked examples of each law.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lib/number_text.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/generator_texts.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

// The E-format listing of a file of Real6 records.
std::string listingOf(const std::string& file) {
  std::string s;
  // Six bytes make one record, and a shorter remainder is left out. Nothing separates the texts,
  // so 18 bytes give exactly 3 x 23 = 69 characters.
  for (std::size_t i = 0; i + 6 <= file.size(); i += 6) {
    samples::Real6 r;
    for (int k = 0; k < 6; ++k) r.bytes[k] = static_cast<std::uint8_t>(file[i + k]);
    // Width 23 leaves 23 - 8 = 15 digits, enough to tell every Real6 apart. The sign place in
    // front, a space or a minus, is what keeps neighbouring values apart.
    s += samples::formatExponent(samples::real6ToExtended(r), 23);
  }
  return s;
}

// Pins the length of each dialogue text as cp866 returns it. The other tests build their expected
// output from these same texts, so a slip in one of them would otherwise show up only as a
// mismatch of whole dialogues.
TEST(Generators, DialogueTextsHaveTheirByteLengths) {
  struct Case {
    const Dialogue& d;
    std::size_t seed, head, tail, tooLarge;
    std::vector<std::size_t> parameters;
  };
  // An empty last list means that no parameter prompt is checked for that law.
  const Case cases[] = {{Uniform01, 45, 32, 5, 21, {}},
                        {Uniform, 45, 32, 5, 21, {51, 53}},
                        {Exponential, 45, 32, 6, 21, {54}},
                        {Normal, 45, 32, 5, 21, {48, 57}},
                        {Discrete, 45, 33, 5, 21, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.seed, cp866(c.d.seed).size()) << c.d.program;
    EXPECT_EQ(c.head, cp866(c.d.head).size()) << c.d.program;
    EXPECT_EQ(c.tail, cp866(c.d.tail).size()) << c.d.program;
    EXPECT_EQ(c.tooLarge, cp866(c.d.tooLarge).size()) << c.d.program;
    // The row's list sets the number of rounds, so it must not be longer than the dialogue's own
    // parameters, which are indexed with the same k.
    for (std::size_t k = 0; k < c.parameters.size(); ++k)
      EXPECT_EQ(c.parameters[k], cp866(c.d.parameters[k]).size()) << c.d.program << k;
  }
}

TEST(Generators, Uniform01ExampleForSeedZero) {
  TempDir dir;
  // Seed 0, size 3, and an empty line for the final wait for Enter.
  RunResult r = runProgram("gen_uniform01", "0\n3\n\n", {.cwd = dir.path()});
  EXPECT_EQ(0, r.exitCode) << r.err;
  EXPECT_EQ(wholeDialogue(Uniform01) +
                " 2.32830643653870E-0010 1.60816125571728E-0005 1.10740892589092E-0001",
            r.out);
  // The first record can be checked by hand: exponent byte 0x61 is 97 and the fraction is 0, so
  // the value is 2^(97 - 129) = 2^-32, listed above as 2.3283E-0010. hexBytes keeps a mismatch
  // readable.
  EXPECT_EQ(hexBytes(bytes(
                {0x61, 0, 0, 0, 0, 0, 0x71, 0, 0, 0, 0xE7, 0x06, 0x7D, 0, 0, 0x1F, 0xCC, 0x62})),
            hexBytes(dir.readFile("h")));
  EXPECT_EQ("", r.err);
}

TEST(Generators, EveryLawWritesItsWorkedExamples) {
  struct Case {
    const Dialogue& d;
    std::string answers;  // after SEED 0
    std::string file;     // expected bytes
    bool lineEndBefore, lineEndAfter;
  };
  // The rows check one another. Doubling the exponential mean only raises the exponent byte, 0x85
  // to 0x86. The first normal value is about -0.5837 for mean 0 and deviation 1, and 10 - 2 x
  // 0.5837 = 8.8325 for 10 and 2. Uniform from 5 to 5 gives only 5, stored as 1.25 x 2^2. That row
  // also types its answers on one line, parted by spaces.
  const Case cases[] = {
      {Uniform01, "4\n", bytes({0x61, 0, 0, 0,    0,    0,    0x71, 0, 0, 0,    0xE7, 0x06,
                                0x7D, 0, 0, 0x1F, 0xCC, 0x62, 0x80, 0, 0, 0x37, 0x59, 0x43}),
       false, false},
      {Uniform, "4\n1\n3\n",
       bytes({0x81, 0, 0x01, 0,    0,    0,    0x81, 0, 0xCE, 0x0D, 0x01, 0,
              0x81, 0, 0xE0, 0x83, 0x59, 0x1C, 0x82, 0, 0x80, 0x9B, 0xAC, 0x21}),
       false, false},
      {Exponential, "4\n1\n",
       bytes({0x85, 0xD2, 0xF7, 0x17, 0x72, 0x31, 0x84, 0x4B, 0xD7, 0xF7, 0x9A, 0x30,
              0x82, 0x06, 0x73, 0x02, 0xD6, 0x0C, 0x7F, 0xF6, 0xDE, 0xDC, 0x70, 0x0A}),
       true, false},
      {Exponential, "2\n2\n",
       bytes({0x86, 0xD2, 0xF7, 0x17, 0x72, 0x31, 0x85, 0x4B, 0xD7, 0xF7, 0x9A, 0x30}), true,
       false},
      {Normal, "4\n0\n1\n",
       bytes({0x80, 0, 0x11, 0xFB, 0x6F, 0x95, 0x80, 0, 0x40, 0x11, 0x76, 0xE9,
              0x81, 0, 0x18, 0x23, 0x15, 0x8E, 0x7F, 0, 0x74, 0x9E, 0x7A, 0xD6}),
       false, true},
      {Normal, "2\n10\n2\n",
       bytes({0x84, 0xE0, 0x9D, 0x00, 0x52, 0x0D, 0x84, 0x00, 0xD8, 0x3D, 0xD1, 0x02}), false,
       true},
      {Uniform, "3 5 5\n",
       bytes({0x83, 0, 0, 0, 0, 0x20, 0x83, 0, 0, 0, 0, 0x20, 0x83, 0, 0, 0, 0, 0x20}), false,
       false},
  };
  for (const Case& c : cases) {
    // A new directory for each row, because several rows share a program and a file name, and an
    // earlier row's file could hide a run that wrote nothing.
    TempDir dir;
    RunResult r = runProgram(c.d.program, "0\n" + c.answers + "\n", {.cwd = dir.path()});
    const std::string file = dir.readFile(c.d.file);
    EXPECT_EQ(0, r.exitCode) << c.d.program << r.err;
    EXPECT_EQ(hexBytes(c.file), hexBytes(file)) << c.d.program << " " << c.answers;
    // The listing is built from the expected bytes, not from the file the program wrote, so output
    // and file are judged separately. The two flags hold the line end that the exponential law
    // puts before its listing and the normal law after it.
    EXPECT_EQ(wholeDialogue(c.d) + (c.lineEndBefore ? CRLF : "") + listingOf(c.file) +
                  (c.lineEndAfter ? CRLF : ""),
              r.out)
        << c.d.program << " " << c.answers;
  }
}

TEST(Generators, DiscreteListingAndFile) {
  TempDir dir;
  RunResult r = runProgram("gen_discrete", "0\n5\n\n", {.cwd = dir.path()});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(wholeDialogue(Discrete) + "0   0   0   2   0   ", r.out);
  // Each discrete value takes two bytes, low byte first, so five values fill ten bytes.
  EXPECT_EQ(hexBytes(bytes({0, 0, 0, 0, 0, 0, 2, 0, 0, 0})), hexBytes(dir.readFile("b")));

  // Runs in the same directory, so the ten bytes of the first run must be replaced, not added to:
  // 500 values are exactly 1000 bytes.
  RunResult full = runProgram("gen_discrete", "12345 500\n\n", {.cwd = dir.path()});
  EXPECT_EQ(0, full.exitCode);
  const std::string b = dir.readFile("b");
  // ASSERT rather than EXPECT: on a shorter file the substr calls below could start past the end
  // and throw.
  ASSERT_EQ(1000u, b.size());
  const int first[20] = {0, 2, 0, 1, 1, 3, 1, 0, 1, 1, 1, 0, 0, 4, 1, 1, 2, 1, 2, 2};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(bytes({first[i], 0}), b.substr(2 * i, 2)) << i;
}

// A size cut to 16 bits before the check would go wrong both ways: 65537 would become 1 and be
// accepted, and -40000 would become 25536 and be refused. 500 and 501 mark the limit itself, and a
// size of zero or less is accepted and gives an empty file.
TEST(Generators, SizesAreJudgedAtFullWidth) {
  struct Case {
    std::string answers;
    int refusals;         // prompts repeated after the too-large text
    std::size_t records;  // in "h"
  };
  const Case cases[] = {
      {"0\n501\n2\n", 1, 2}, {"0\n65537\n1\n", 1, 1}, {"0\n70000 600 3\n", 2, 3},
      {"0\n500\n", 0, 500},  {"0\n-40000\n", 0, 0},   {"0\n-3\n", 0, 0},
      {"0\n0\n", 0, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = runProgram("gen_uniform01", c.answers + "\n", {.cwd = dir.path()});
    EXPECT_EQ(0, r.exitCode) << c.answers;
    // the too-large text follows the prompt's line end, and the next prompt follows it
    std::string want = seedPrompt(Uniform01);
    for (int k = 0; k < c.refusals; ++k) want += sizePrompt(Uniform01) + cp866(Uniform01.tooLarge);
    // The prompt whose answer is accepted, so two refusals make three size prompts.
    want += sizePrompt(Uniform01);
    EXPECT_EQ(want, r.out.substr(0, want.size())) << c.answers;
    // Only the listing's length is checked, 23 characters a value. Output shorter than the
    // dialogue makes the unsigned difference huge, which fails as well.
    EXPECT_EQ(c.records * 23, r.out.size() - want.size()) << c.answers;
    EXPECT_EQ(c.records * 6, dir.readFile("h").size()) << c.answers;
    // The size check alone can't tell an empty file from none, since readFile gives an empty
    // string for both.
    EXPECT_TRUE(dir.exists("h"));
  }
}

TEST(Generators, SameAnswersGiveTheSameFile) {
  TempDir a, b;
  runProgram("gen_normal", "777\n500\n10\n2\n\n", {.cwd = a.path()});
  runProgram("gen_normal", "777\n500\n10\n2\n\n", {.cwd = b.path()});
  // 500 records of 6 bytes. Without this, two runs that wrote nothing would pass as equal.
  EXPECT_EQ(3000u, a.readFile("h3").size());
  EXPECT_EQ(a.readFile("h3"), b.readFile("h3"));
}

TEST(Generators, BadAnswerKeepsTheEarlierFileAndSaysWhy) {
  struct Case {
    const Dialogue& d;
    std::string answers;
    std::string shown;  // standard output up to the silence
  };
  // Each row spoils a different answer: the seed, the size, or the last parameter. The text shown
  // ends with the prompt that got the bad answer, which for a last parameter is the whole
  // dialogue.
  const Case cases[] = {
      {Uniform01, "abc\n", seedPrompt(Uniform01)},
      {Uniform01, "0\n12abc\n", seedPrompt(Uniform01) + sizePrompt(Uniform01)},
      {Normal, "0\n3\n10\nx\n", wholeDialogue(Normal)},
      {Uniform, "0 3 1 3,5\n", wholeDialogue(Uniform)},
      {Discrete, "1.5\n", seedPrompt(Discrete)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string earlier = "earlier sample";
    // Surviving bytes prove that the sample file is not opened for writing until every answer has
    // been read.
    dir.writeFile(c.d.file, earlier);
    // Standard input stays open, so a program still waiting for Enter after the error would hang
    // and be reported as timed out.
    RunResult r = runProgram(c.d.program, c.answers, {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut) << "a muted run must not wait";
    EXPECT_EQ(106, r.exitCode) << c.d.program << " " << c.answers;
    EXPECT_EQ(c.shown, r.out) << c.d.program << " " << c.answers;
    EXPECT_EQ(earlier, dir.readFile(c.d.file)) << c.d.program;
    EXPECT_NE(std::string::npos, r.err.find(c.d.program)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("not a number")) << r.err;
  }
}

// The input ending before the last answer abandons the dialogue and creates no file;
// ending at the final wait for Enter is no failure.
TEST(Generators, EndOfInputBeforeTheLastAnswerAbandonsTheDialogue) {
  struct Case {
    std::string input;
    int exitCode;
    std::size_t records;
  };
  // Byte 26 ends the input just as its real end does. In "0\n2" the size is ended by the end of
  // the input instead of a line end and still counts.
  const Case cases[] = {{"", 99, 0},    {"\x1a", 99, 0},  {"0\n\x1a\n", 99, 0},
                        {"0\n2", 0, 2}, {"0\n2\n", 0, 2}, {"0\n0\n", 0, 0}};
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = runProgram("gen_uniform01", c.input, {.cwd = dir.path()});
    EXPECT_EQ(c.exitCode, r.exitCode) << hexBytes(c.input) << r.err;
    // Standard error has text exactly when the run fails.
    EXPECT_EQ(c.exitCode == 0, r.err.empty()) << r.err;
    EXPECT_EQ(c.exitCode == 0, dir.exists("h")) << hexBytes(c.input);
    EXPECT_EQ(c.records * 6, dir.readFile("h").size()) << hexBytes(c.input);
  }
}

TEST(Generators, TooLargeValueStopsWith205AndKeepsEarlierRecords) {
  TempDir dir;
  // LawMean 1E37: the first value, about 2.2E38, is beyond the Real6 range.
  RunResult r = runProgram("gen_exponential", "0\n3\n1E37\n\n", {.cwd = dir.path()});
  EXPECT_EQ(205, r.exitCode);
  EXPECT_EQ(wholeDialogue(Exponential) + "Runtime error 205 at 0000:0000." + CRLF, r.out);
  // The file is created before the first value is stored, so it exists but holds no record.
  EXPECT_EQ("", dir.readFile("h2"));
  EXPECT_TRUE(dir.exists("h2"));

  // LawStdDev 1.6E38: the third value, about -1.78E38, is the first too large.
  RunResult n = runProgram("gen_normal", "0\n5\n0\n1.6E38\n\n", {.cwd = dir.path()});
  EXPECT_EQ(205, n.exitCode);
  EXPECT_EQ(wholeDialogue(Normal) + "Runtime error 205 at 0000:0000." + CRLF, n.out);
  // Two records of 6 bytes: the second value, about 1.46E38, still fits below the Real6 limit near
  // 1.7E38. Neither is in the output above, because the listing would start only after the file is
  // filled.
  EXPECT_EQ(12u, dir.readFile("h3").size());

  // A typed parameter too large for a Real6 stops when it is stored.
  RunResult p = runProgram("gen_uniform", "0\n5\n1E39\n\n", {.cwd = dir.path()});
  // The stop comes right after the first parameter, so the second prompt is never shown and h1 is
  // never created.
  EXPECT_EQ(205, p.exitCode);
  EXPECT_EQ(seedPrompt(Uniform) + sizePrompt(Uniform) + cp866(Uniform.parameters[0]) + CRLF +
                "Runtime error 205 at 0000:0000." + CRLF,
            p.out);
  EXPECT_FALSE(dir.exists("h1"));
}

TEST(Generators, NoCoprocessorWhenEightySevenSaysNo) {
  TempDir dir;
  // An empty value counts as a no, as any of these does; the message is then the whole output,
  // with no seed prompt before it.
  for (const char* value : {"N", "no", ""}) {
    RunResult r =
        runProgram("gen_uniform01", "0\n3\n\n", {.cwd = dir.path(), .env = {{"87", value}}});
    EXPECT_EQ(255, r.exitCode) << value;
    EXPECT_EQ("Numeric co-processor required\r\n", r.out) << value;
    EXPECT_FALSE(dir.exists("h"));
  }
  RunResult yes =
      runProgram("gen_uniform01", "0\n1\n\n", {.cwd = dir.path(), .env = {{"87", "y"}}});
  EXPECT_EQ(0, yes.exitCode);
}

TEST(Generators, SampleFileThatCannotBeCreated) {
  TempDir dir;
  dir.writeFile("keep", "");
  // A directory in the file's place makes creation fail for every user, while permission bits
  // would not stop root.
  ASSERT_EQ(0, ::mkdir(dir.file("h").c_str(), 0755));  // a directory named "h"
  RunResult r = runProgram("gen_uniform01", "0\n3\n\n", {.cwd = dir.path(), .keepStdinOpen = true});
  EXPECT_FALSE(r.timedOut) << "a muted run must not wait";
  EXPECT_EQ(5, r.exitCode);
  // The whole dialogue appears because the file is created only after the last answer.
  EXPECT_EQ(wholeDialogue(Uniform01), r.out);  // no listing
  EXPECT_NE(std::string::npos, r.err.find("\"h\"")) << r.err;
}

TEST(Generators, CtrlCAtAPromptEndsWith255) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Signals));
  TempDir dir;
  // With the input left open the program is blocked at the size prompt when the signal comes; a
  // closed input would end the dialogue by itself first.
  RunResult r = runProgram("gen_uniform01", "0\n",
                           {.cwd = dir.path(), .keepStdinOpen = true, .sigintAfterSeconds = 0.5});
  EXPECT_EQ(255, r.exitCode);
  EXPECT_EQ(seedPrompt(Uniform01) + sizePrompt(Uniform01), r.out);  // the output so far
  EXPECT_FALSE(dir.exists("h"));
}

}  // namespace
}  // namespace samples_test
