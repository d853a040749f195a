// The console under faults, end to end: standard output closed or a pipe nobody reads,
// standard input ending in the middle of a dialogue, control and high bytes in answers,
// tokens of 10 000 bytes, and Ctrl-C at a prompt and at the final wait. Each case states
// the standard output bytes, the sample file, the exit code and the standard error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fault_support.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace samples_test::fault {
namespace {

const HistogramBuildTexts H3 = histogramBuilds()[0];

RunResult runIn(const TempDir& dir, const std::string& program, const std::string& typed,
                RunOptions options = {}) {
  options.cwd = dir.path();
  return runProgram(program, typed, options);
}

// Standard output closed at start is known at once (6): the console is muted from the
// first prompt, and a generator keeps the sample file of an earlier run. A pipe whose
// reader is gone shows only when the first 128 bytes are handed over, after the file is
// written; it is not death by SIGPIPE.
TEST(FaultConsole, StandardOutputClosedOrBroken) {
  {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h", "earlier sample"));
    const RunResult r = runIn(dir, "gen_uniform01", "0\n3\n\n", {.closeStdout = true});
    EXPECT_EQ("", r.out);
    EXPECT_EQ(6, r.exitCode);
    EXPECT_EQ(mutedLine("gen_uniform01", "standard output: closed when the program started", 6),
              r.err);
    EXPECT_EQ("earlier sample", dir.readFile("h"));
  }
  {
    TempDir dir;
    const RunResult r = runIn(dir, "gen_uniform01", "0\n3\n\n", {.brokenStdout = true});
    EXPECT_EQ(162, r.exitCode);
    EXPECT_EQ(mutedLine("gen_uniform01", "standard output: write failed: Broken pipe", 162), r.err);
    EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("h")));
  }
  struct Case {
    std::string program;
    RunOptions options;
    std::string why;
    int code, exitCode;
  };
  const Case cases[] = {
      // muted from the start: V1 reads 0 and the mean stops
      {"hist_h3", {.closeStdout = true}, "closed when the program started", 6, 207},
      {"chisq_normal", {.closeStdout = true}, "closed when the program started", 6, 6},
      {"hist_h3", {.brokenStdout = true}, "write failed: Broken pipe", 162, 162},
      {"chisq_normal", {.brokenStdout = true}, "write failed: Broken pipe", 162, 162},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(200)));
    const RunResult r = runIn(dir, c.program, "4\n2\n\n\n", c.options);
    EXPECT_EQ(c.exitCode, r.exitCode) << c.program << " " << c.why;
    EXPECT_EQ(mutedLine(c.program, "standard output: " + c.why, c.code), r.err);
    EXPECT_EQ(counting(200), dir.readFile("h3")) << c.program;
  }
}

// Standard descriptors that a parent hands over on purpose: /dev/null for reading and
// writing (as Python's subprocess.DEVNULL gives it) is an open output that takes every
// byte, not a closed one; a directory as standard input fails the first read with 5.
TEST(FaultConsole, StandardDescriptorsGivenOnPurpose) {
  struct Case {
    std::string redirection;
    int exitCode;
    std::string err;
    bool written;
  };
  const Case cases[] = {
      {"1<>/dev/null", 0, "", true},
      {"0</", 5, mutedLine("gen_uniform01", "standard input: read failed: Is a directory", 5),
       false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const RunResult r =
        runBehind(withProgram({"sh", "-c", "exec \"$0\" \"$@\" " + c.redirection}, "gen_uniform01"),
                  "0\n3\n\n", {.cwd = dir.path()});
    EXPECT_EQ(c.exitCode, r.exitCode) << c.redirection;
    EXPECT_EQ(c.err, r.err) << c.redirection;
    if (c.written)
      EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("h"))) << c.redirection;
    else
      EXPECT_FALSE(dir.exists("h")) << c.redirection;
  }
}

// Standard output redirected by a shell. A file takes 128 bytes at a time: the hand-over
// that a file-size limit cuts short mutes the run with 101, and what went before stays.
// A device (/dev/full) takes each write step and refuses the first prompt.
TEST(FaultConsole, StandardOutputRedirectedToWhatCannotTakeIt) {
  const std::string typed = "7\n500\n\n";
  TempDir normal;
  const RunResult whole = runIn(normal, "gen_uniform01", typed);
  ASSERT_EQ(0, whole.exitCode);
  ASSERT_EQ(89u + 500 * 23, whole.out.size());
  // The limit's signal ignored, where the build has POSIX signals.
  if (samples_test::Needs().build(samples_test::BuildFeature::Signals).buildLacks().empty()) {
    TempDir dir;
    const RunResult r =
        runBehind(withProgram({"prlimit", "--fsize=5000", "sh", "-c", "exec \"$0\" \"$@\" >out"},
                              "gen_uniform01"),
                  typed, {.cwd = dir.path()});
    EXPECT_EQ(101, r.exitCode);
    EXPECT_EQ(mutedLine("gen_uniform01", "standard output: only 8 of 128 bytes written", 101),
              r.err);
    EXPECT_EQ(whole.out.substr(0, 5000), dir.readFile("out"));  // 39 hand-overs and 8 bytes
    EXPECT_EQ(normal.readFile("h"), dir.readFile("h"));         // written before the listing
  }
  {
    TempDir dir;
    const RunResult r =
        runBehind(withProgram({"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"}, "gen_uniform01"),
                  typed, {.cwd = dir.path()});
    EXPECT_EQ(101, r.exitCode);
    EXPECT_EQ(
        mutedLine("gen_uniform01", "standard output: write failed: No space left on device", 101),
        r.err);
    EXPECT_FALSE(dir.exists("h")) << "a failed dialogue creates no file";
  }
}

// Input that ends before a generator's last answer abandons the dialogue: the sample file
// of an earlier run stays as it was, nothing more is listed, one line names the missing
// answer, and the exit code is 99. Ctrl-D at a terminal ends the input the same way.
TEST(FaultConsole, InputEndsBeforeTheLastAnswer) {
  struct Case {
    std::string program, file, typed, out, answer;
  };
  const Case cases[] = {
      {"gen_normal", "h3", "", seedPrompt(Normal), "SEED"},
      {"gen_normal", "h3", "42\n200\n10\n", wholeDialogue(Normal), "LawStdDev"},
      {"gen_normal", "h3", "42\n\x1a\n", seedPrompt(Normal) + sizePrompt(Normal), "V1"},  // Ctrl-Z
      {"gen_exponential", "h2", "0\n2", wholeDialogue(Exponential), "LawMean"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile(c.file, "earlier sample"));
    const RunResult r = runIn(dir, c.program, c.typed);
    EXPECT_EQ(c.out, r.out) << c.program << " " << c.answer;
    EXPECT_EQ(99, r.exitCode) << c.program << " " << c.answer;
    EXPECT_EQ(mutedLine(c.program,
                        "input ended before the answer for " + c.answer + "; \"" + c.file +
                            "\" was not written",
                        99),
              r.err);
    EXPECT_EQ("earlier sample", dir.readFile(c.file)) << c.program << " " << c.answer;
  }
  // Ctrl-D typed at the terminal's SEED prompt, where the build has a POSIX terminal
  if (samples_test::Needs().build(samples_test::BuildFeature::Terminal).buildLacks().empty()) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", "earlier sample"));
    const RunResult r =
        runInPty("gen_normal", "", {.cwd = dir.path(), .steps = {{"SEED=", "\x04"}}});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(99, r.exitCode);
    EXPECT_EQ("earlier sample", dir.readFile("h3"));
  }
}

// At the histogram's prompts the end of the input keeps its designed meaning: the bin
// count reads 0, the refusal loop ends and the width stops with 200.
TEST(FaultConsole, InputEndsInTheMiddleOfAHistogramDialogue) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  const RunResult r = runIn(dir, "hist_h3", "4\n");
  EXPECT_EQ(sizePrompt(4) + BinPrompt + stopLine(200), r.out);
  EXPECT_EQ(200, r.exitCode);
  EXPECT_EQ("", r.err);
}

std::string exampleRun() {
  return sizePrompt(4) + BinPrompt + exampleTable(H3.captions) + AfterTable;
}

TEST(FaultConsole, OddBytesInHistogramAnswers) {
  struct Case {
    const char* name;
    std::string typed, out, err;
    int exitCode;
  };
  std::string high;  // every byte from 128 to 255
  for (int b = 128; b <= 255; ++b) high += static_cast<char>(b);
  const Case cases[] = {
      {"NUL separates",
       std::string("\0"
                   "4\0\n\0"
                   "2\n\n\n",
                   9),
       exampleRun(), "", TableExit},
      {"bytes 128..255 in the skipped rest of a line", "4 " + high + "\n2\n\n\n", exampleRun(), "",
       TableExit},
      // byte 26 ends the input for good, also inside the rest of a line
      {"Ctrl-Z after the number",
       "4\x1a"
       "2\n\n\n",
       sizePrompt(4) + BinPrompt + stopLine(200), "", 200},
      {"Ctrl-Z in the skipped rest", "4 \xE9\x1a\n2\n\n\n",
       sizePrompt(4) + BinPrompt + stopLine(200), "", 200},
      // a byte above 127 is a token byte, never a separator
      {"high byte in a number",
       "\xE9"
       "4\n2\n\n\n",
       sizePrompt(4) + stopLine(207),
       mutedLine("hist_h3",
                 "typed answer \"\xE9"
                 "4\" is not a number",
                 106),
       207},
      {"a token of bytes 128..255", high + "\n2\n\n\n", sizePrompt(4) + stopLine(207),
       mutedLine("hist_h3", "typed answer \"" + high.substr(0, 32) + "\" is not a number", 106),
       207},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    const RunResult r = runIn(dir, "hist_h3", c.typed, {.keepStdinOpen = true});
    EXPECT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ(c.out, r.out) << c.name;
    EXPECT_EQ(c.err, r.err) << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
  }
}

TEST(FaultConsole, OddBytesInGeneratorAnswers) {
  {
    TempDir dir;
    const RunResult r = runIn(dir, "gen_uniform01",
                              std::string("\0"
                                          "0\0 3\0\n\0\n",
                                          10));
    EXPECT_EQ(uniform01Dialogue() + Uniform01Listing, r.out);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("h")));
  }
  for (const char* high : {"\x80", "\xA0", "\xFF"}) {
    TempDir dir;
    const RunResult r = runIn(dir, "gen_uniform01", std::string("0\n") + high + "3\n\n");
    EXPECT_EQ(uniform01Dialogue(), r.out);
    EXPECT_EQ(106, r.exitCode);
    EXPECT_EQ(mutedLine("gen_uniform01",
                        std::string("typed answer \"") + high + "3\" is not a number", 106),
              r.err);
    EXPECT_FALSE(dir.exists("h")) << "a failed dialogue creates no file";
  }
}

TEST(FaultConsole, TenThousandByteAnswers) {
  const std::string ones(10000, '1');
  struct Case {
    const char* name;
    std::string typed, out, err;
    int exitCode;
  };
  const Case cases[] = {
      {"blanks before the answer", std::string(10000, ' ') + "4\n2\n\n\n", exampleRun(), "",
       TableExit},
      {"junk after the answer", "4 " + std::string(10000, 'x') + "\n2\n\n\n", exampleRun(), "",
       TableExit},
      // a token is cut at 32 bytes: only those are judged, and named
      {"digits", ones + "\n2\n\n\n", sizePrompt(4) + stopLine(207),
       mutedLine("hist_h3",
                 "typed answer \"" + ones.substr(0, 32) +
                     "\" is out of range: a whole number from -2147483648 to 2147483647",
                 106),
       207},
      // 32 zeros make V1 = 0, taken at once
      {"zeros", std::string(10000, '0') + "4\n2\n\n\n", sizePrompt(4) + stopLine(207), "", 207},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    const RunResult r = runIn(dir, "hist_h3", c.typed);
    EXPECT_EQ(c.out, r.out) << c.name;
    EXPECT_EQ(c.err, r.err) << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
  }
  {  // a real's token is cut at 64 bytes: 64 nines are read, too large to store
    TempDir dir;
    const RunResult r = runIn(dir, "gen_uniform", "0\n2\n" + std::string(10000, '9') + "\n1\n\n");
    EXPECT_EQ(seedPrompt(Uniform) + sizePrompt(Uniform) + cp866(Uniform.parameters[0]) + CRLF +
                  stopLine(205),
              r.out);
    EXPECT_EQ(205, r.exitCode);
    EXPECT_FALSE(dir.exists("h1"));
  }
}

// Ctrl-C ends the run with 255 and no message; what was written so far comes out.
TEST(FaultConsole, CtrlCAtAPromptAndAtTheFinalWait) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Signals));
  // A second leaves the program time to start and reach its wait even in a slow build.
  const RunOptions waiting = {.keepStdinOpen = true, .sigintAfterSeconds = 1};
  {  // after the listing: the file is complete and closed
    TempDir dir;
    const RunResult r = runIn(dir, "gen_uniform01", "0\n3\n", waiting);
    EXPECT_EQ(uniform01Dialogue() + Uniform01Listing, r.out);
    EXPECT_EQ(255, r.exitCode);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(hexBytes(Uniform01File), hexBytes(dir.readFile("h")));
  }
  struct Case {
    std::string program, typed, out;
  };
  const Case cases[] = {
      {"hist_h3", "", sizePrompt(200)},                 // at the first prompt
      {"hist_h3", "4\n", sizePrompt(200) + BinPrompt},  // at the second
      {"hist_h3", "4\n2\n",
       sizePrompt(200) + BinPrompt + exampleTable(H3.captions)},  // after the table
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(200)));
    const RunResult r = runIn(dir, c.program, c.typed, waiting);
    EXPECT_EQ(c.out, r.out) << c.typed;
    EXPECT_EQ(255, r.exitCode) << c.typed;
    EXPECT_EQ("", r.err);
  }
  {  // chisq_normal asks nothing: the break comes at its only wait, after the report
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(200)));
    const RunResult r = runIn(dir, "chisq_normal", "", waiting);
    EXPECT_EQ(1778u, r.out.size());
    EXPECT_EQ("   HiQuard= 4.56000000000349E+0001" + CRLF, r.out.substr(r.out.size() - 36));
    EXPECT_EQ(255, r.exitCode);
  }
}

// A console write blocked on a full pipe (a reader that stopped reading) ends at Ctrl-C
// with 255; what the pipe took is kept, and the sample file is complete.
TEST(FaultConsole, CtrlCEndsAWriteBlockedOnAFullPipe) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Signals));
  TempDir normal;
  const RunResult whole = runIn(normal, "gen_uniform01", "7\n500\n\n");
  ASSERT_EQ(0, whole.exitCode);
  TempDir dir;
  const RunResult r = runIn(
      dir, "gen_uniform01", "7\n500\n",
      {.timeoutSeconds = 5, .stdoutUnread = true, .keepStdinOpen = true, .sigintAfterSeconds = 1});
  EXPECT_FALSE(r.timedOut) << "Ctrl-C did not end the blocked write";
  EXPECT_EQ(255, r.exitCode);
  EXPECT_EQ("", r.err);
  ASSERT_GE(r.out.size(), 128u) << "the first hand-over went into the pipe";
  EXPECT_GT(whole.out.size(), r.out.size());
  EXPECT_EQ(whole.out.substr(0, r.out.size()), r.out);
  EXPECT_EQ(normal.readFile("h"), dir.readFile("h"));
}

// SIGTERM and SIGHUP end a run waiting at a prompt: the prompts still buffered for a pipe
// are handed over first, one line on standard error says why, and the exit code is 128
// plus the signal's number. Output to a regular file is handed over without a wait, and
// the wait for input still lets the signal in.
TEST(FaultConsole, ASignalThatEndsTheRunKeepsTheOutput) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Signals));
  struct Case {
    const char* signal;
    int code;
    std::string redirection;  // where standard output goes: the pipe, or the file "out"
  };
  for (const Case& c : {Case{"TERM", 143, ""}, Case{"HUP", 129, ""}, Case{"TERM", 143, ">out"}}) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h", "earlier sample"));
    const RunResult r =
        runBehind(withProgram({"sh", "-c",
                               "exec 3<&0; \"$@\" <&3 " + c.redirection +
                                   " & p=$!; sleep 1; kill -" + c.signal + " $p; wait $p",
                               "sh"},
                              "gen_uniform01"),
                  "0\n", {.cwd = dir.path(), .keepStdinOpen = true});
    EXPECT_EQ(uniform01Dialogue(), c.redirection.empty() ? r.out : dir.readFile("out"))
        << c.signal << c.redirection;
    EXPECT_EQ(c.code, r.exitCode) << c.signal;
    EXPECT_EQ("gen_uniform01: ended by SIG" + std::string(c.signal) + " (exit code " +
                  std::to_string(c.code) + ")\n",
              r.err);
    EXPECT_EQ("earlier sample", dir.readFile("h"));
  }
}

// Only a pipe or a terminal can keep a hand-over waiting, so only there does the console
// wait for it (in ppoll, letting the ending signals in): between regular files a run
// hands its bytes straight to the system, the same bytes. With no terminal, no line
// editor is loaded.
TEST(FaultConsole, FilesTakeTheBytesWithoutAWaitAndWithoutTheLineEditor) {
  SAMPLES_SKIP_UNLESS(
      Needs().tools({"strace"}).build(programLauncher().empty(), "programs of its own to trace"));
  struct Case {
    std::string redirection;
    bool waits;
  };
  std::string firstOutput;
  for (const Case& c : {Case{">out", false}, Case{"| cat >out", true}}) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("in", "0\n500\n\n"));
    const RunResult r = runBehind(
        withProgram(
            {"sh", "-c",
             "strace -f -qq -o trace -e trace=ppoll,openat \"$0\" \"$@\" <in " + c.redirection},
            "gen_uniform01"),
        "", {.cwd = dir.path()});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const std::string trace = dir.readFile("trace");
    EXPECT_EQ(c.waits, trace.find("ppoll(") != std::string::npos) << c.redirection << trace;
    EXPECT_EQ(std::string::npos, trace.find("libedit")) << trace;
    const std::string out = dir.readFile("out");
    EXPECT_GT(out.size(), 500u * 23);
    if (firstOutput.empty()) firstOutput = out;
    EXPECT_EQ(firstOutput, out) << c.redirection;
  }
}

// A job started with & from a script inherits SIGINT ignored; the break must still end it.
TEST(FaultConsole, CtrlCEndsARunThatInheritedItIgnored) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Signals));
  TempDir dir;
  const RunResult r =
      runBehind(withProgram({"sh", "-c", "trap '' INT; exec \"$0\" \"$@\""}, "gen_uniform01"),
                "0\n", {.cwd = dir.path(), .keepStdinOpen = true, .sigintAfterSeconds = 1});
  EXPECT_EQ(uniform01Dialogue(), r.out);
  EXPECT_EQ(255, r.exitCode);
  EXPECT_FALSE(dir.exists("h"));
}

TEST(FaultConsole, CtrlCTypedAtATerminal) {
  SAMPLES_SKIP_UNLESS(samples_test::Needs().build(samples_test::BuildFeature::Terminal));
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("h3", counting(4)));
  const RunResult r = runInPty("hist_h3", "4\n", {.cwd = dir.path(), .steps = {{"39", "\x03"}}});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(255, r.exitCode);
}

}  // namespace
}  // namespace samples_test::fault
