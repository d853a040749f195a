// sample_study as a teacher runs it, against the programs themselves: for a table of
// seeds and every law, the sample files of the generators, the summary that the
// histogram shows in its chart and chisq_normal's closing line; the key's and the
// chart's bytes for any number of threads; the refusals; the table and the progress bar
// on a terminal only; Ctrl-C and SIGTERM leaving no partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "histogram/chart_layout.h"
#include "screen/framebuffer.h"
#include "tests/support/bytes.h"
#include "tests/support/process.h"
#include "tests/support/random.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tests/support/xwd_image.h"

#if SAMPLES_PNG
#include <png.h>
#endif

namespace samples_test {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = row.find(',', start);
    out.push_back(row.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

std::string trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string leftPad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The one line before a study of consecutive SEEDs.
const std::string ConsecutiveWarning =
    "sample_study: consecutive SEEDs draw shifted copies of one lattice, not independent samples "
    "(the k-th state from SEED + 1 is that from SEED plus 69069^k modulo 2^32: the first values "
    "differ by 0.000016): --spaced draws them from disjoint stretches of one stream";

RunResult study(const TempDir& dir, std::vector<std::string> args, RunOptions options = {}) {
  options.cwd = dir.path();
  options.args = std::move(args);
  if (options.timeoutSeconds == 10) options.timeoutSeconds = 120;
  return runProgram("sample_study", "", options);
}

// The texts that hist_h3 writes into its chart for one bin, and where, by the chart's
// own layout.
struct ChartTexts {
  std::string mean, sd, min, max;
};

// Whether the chart frame (P5, 640 x 200) shows exactly these texts at their places:
// each text's cells compared pixel by pixel with the font's own drawing of it.
testing::AssertionResult chartShows(const std::string& pgm, const ChartTexts& t) {
  const std::string head = "P5\n640 200\n255\n";
  if (pgm.size() != head.size() + 640 * 200 || pgm.compare(0, head.size(), head) != 0)
    return testing::AssertionFailure() << "not a chart frame (" << pgm.size() << " bytes)";
  using namespace samples;
  Real6 relFreq[2] = {{}, real6Constant(1, 1)};
  const ChartInput input{1, relFreq, real6Constant(1, 1), {}, VerticalScale::Screen};
  const ChartLayout layout = computeChartLayout(input, 639, 199);
  const ChartLabels none;
  const ChartDrawing d = chartDrawing(input, layout, none);
  // The items of one bar: 5, 6 the box's labels, 11, 12 the extremes (from 0: 4, 5, 10, 11).
  const std::pair<int, std::string> expected[] = {{4, "Sampl mean = " + leftPad(t.mean, 7)},
                                                  {5, "Sampl geom. mean = " + leftPad(t.sd, 7)},
                                                  {10, leftPad(t.min, 7)},
                                                  {11, leftPad(t.max, 7)}};
  for (const auto& [item, text] : expected) {
    Framebuffer f;
    const int x0 = d.items[item].x1, y0 = d.items[item].y1;
    f.text(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), text);
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = x0; x < x0 + 8 * static_cast<int>(text.size()) && x < 640; ++x) {
        const bool lit = static_cast<unsigned char>(pgm[head.size() + y * 640 + x]) != 0;
        if (lit != (f.pixel(x, y) == Framebuffer::White))
          return testing::AssertionFailure() << "the chart does not show \"" << text << "\"";
      }
  }
  return testing::AssertionSuccess();
}

struct Law {
  std::vector<std::string> words;  // on sample_study's command line
  const char* generator;
  const char* file;
  std::string parameterAnswers;  // typed after SEED and V1
  int size;
};

// Random seeds besides the edges: fewer where every program runs slowly, emulated or
// under the sanitizers (the build's SAMPLES_STUDY_RANDOM_SEEDS).
#ifndef SAMPLES_STUDY_RANDOM_SEEDS
#define SAMPLES_STUDY_RANDOM_SEEDS 200
#endif
// The seeds of the run that shows the progress bar: fewer where every seed is emulated.
#ifndef SAMPLES_STUDY_BAR_SEEDS
#define SAMPLES_STUDY_BAR_SEEDS 30000
#endif

TEST(SampleStudy, GivesTheProgramsOwnSamplesAndDigitsForATableOfSeeds) {
  std::vector<std::int64_t> seeds = {0,         1, -1, 2147483647, -2147483648LL,
                                     1511872763};  // the next state of the last is 0
  Random random(22);
  for (int n = 0; n < SAMPLES_STUDY_RANDOM_SEEDS; ++n)
    seeds.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(random.next())));
  std::string seedFile;
  for (std::int64_t s : seeds) seedFile += std::to_string(s) + "\n";

  const Law Laws[] = {
      {{"normal", "10", "2"}, "gen_normal", "h3", "10\n2\n", 200},
      {{"normal", "-0.5", "1E-3"}, "gen_normal", "h3", "-0.5\n1E-3\n", 333},
      {{"uniform01"}, "gen_uniform01", "h", "", 50},
      {{"uniform", "-3", "1000"}, "gen_uniform", "h1", "-3\n1000\n", 17},
      {{"exponential", "2"}, "gen_exponential", "h2", "2\n", 500},
      {{"discrete"}, "gen_discrete", "b", "", 33},
  };
  for (const Law& law : Laws) {
    SCOPED_TRACE(law.generator + (" size " + std::to_string(law.size)));
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("seeds.txt", seedFile));
    std::vector<std::string> args = law.words;
    for (std::string a : {"--size", "", "--seeds-from", "seeds.txt", "--key", "key.csv",
                          "--samples", "S", "--threads", "3"})
      args.push_back(a);
    args[law.words.size() + 1] = std::to_string(law.size);
    const RunResult r = study(dir, args);
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ(0u, r.err.find("sample_study: consecutive SEEDs")) << r.err;  // 0 and 1
    const std::vector<std::string> key = lines(dir.readFile("key.csv"));
    const bool chiSquare = law.size >= 200 && std::string(law.file) == "h3";
    ASSERT_EQ(chiSquare ? "seed,mean,sd,min,max,Xcp,S,HiQuard,p" : "seed,mean,sd,min,max", key[0]);
    ASSERT_EQ(seeds.size() + 1, key.size());

    TempDir run;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      const std::vector<std::string> row = fields(key[i + 1]);
      const std::string SEED = std::to_string(seeds[i]);
      SCOPED_TRACE("SEED " + SEED);
      ASSERT_EQ(SEED, row[0]);
      // The generator's own file.
      const RunResult gen =
          runProgram(law.generator,
                     SEED + "\n" + std::to_string(law.size) + "\n" + law.parameterAnswers + "\n",
                     {.cwd = run.path()});
      ASSERT_EQ(0, gen.exitCode) << gen.err;
      ASSERT_EQ(hexBytes(run.readFile(law.file)),
                hexBytes(dir.readFile("S/" + SEED + "/" + law.file)));
      // chisq_normal's closing line: " Xcp =", "  S =", "   HiQuard=", each real 23 wide.
      if (chiSquare) {
        // --explain adds the p-value's line: " p-value: 0.09928".
        const RunResult chi = runProgram(
            "chisq_normal", "\n", {.cwd = run.path(), .args = {"--explain", "--lang", "en"}});
        ASSERT_EQ(0, chi.exitCode) << chi.err;
        const std::vector<std::string> report = lines(chi.out);
        const std::string closing = report.at(22);
        ASSERT_EQ(92u, closing.size());  // and its CR
        EXPECT_EQ(trim(closing.substr(6, 23)), row.at(5));
        EXPECT_EQ(trim(closing.substr(34, 23)), row.at(6));
        EXPECT_EQ(trim(closing.substr(68, 23)), row.at(7));
        const std::string pLine = report.at(26);
        ASSERT_EQ(0u, pLine.find(" p-value: ")) << pLine;
        EXPECT_EQ(pLine.substr(10, pLine.size() - 11), row.at(8));  // less its CR
      }
      // The histogram's chart of the whole sample with one bin, from the same values as
      // "h3": the discrete values through sample_text, as text and back.
      if (std::string(law.file) == "b") {
        const RunResult text = runProgram("sample_text", "", {.cwd = run.path(), .args = {"b"}});
        ASSERT_EQ(0, text.exitCode);
        ASSERT_EQ(
            0, runProgram("sample_text", text.out, {.cwd = run.path(), .args = {"--write", "h3"}})
                   .exitCode);
      } else if (std::string(law.file) != "h3") {
        ASSERT_TRUE(run.writeFile("h3", run.readFile(law.file)));
      }
      const RunResult hist =
          runProgram("hist_h3_frame", std::to_string(law.size) + "\n1\n\n\n",
                     {.cwd = run.path(), .env = {{"SAMPLES_FRAME_FILE", run.file("frame.pgm")}}});
      ASSERT_EQ(0, hist.exitCode) << hist.err;
      EXPECT_TRUE(chartShows(run.readFile("frame.pgm"), {row[1], row[2], row[3], row[4]}));
    }
  }
}

TEST(SampleStudy, TheKeyAndTheChartHaveTheSameBytesForAnyNumberOfThreads) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png));  // the chart is its PNG picture
  TempDir dir;
  std::string key, chart;
  for (const char* threads : {"1", "2", "5", "16"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    const RunResult r =
        study(dir, {"normal", "0", "1", "--seeds", "-1000..1999", "--key", "key.csv", "--of", "p",
                    "--bins", "25", "--png", "chart.png", "--threads", threads});
    ASSERT_EQ(0, r.exitCode) << r.err;
    if (key.empty()) {
      key = dir.readFile("key.csv");
      chart = dir.readFile("chart.png");
      EXPECT_EQ(3001, std::count(key.begin(), key.end(), '\n'));
      EXPECT_FALSE(chart.empty());
    } else {
      EXPECT_TRUE(key == dir.readFile("key.csv"));
      EXPECT_TRUE(chart == dir.readFile("chart.png"));
    }
  }
  // Without --key, through a pipe: the same CSV on standard output, in either language.
  const RunResult piped =
      study(dir, {"normal", "0", "1", "--lang", "en", "--seeds", "-1000..1999"});
  EXPECT_EQ(0, piped.exitCode);
  EXPECT_TRUE(key == piped.out);
}

TEST(SampleStudy, RefusesABadCommandLineWithOneLineAndTouchesNoFile) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // in the refusal
  };
  const Case Cases[] = {
      {{"--seeds", "0..9"}, "the law is missing"},
      {{"poisson", "--seeds", "0..9"}, "unknown law \"poisson\""},
      {{"normal", "0", "--seeds", "0..9"}, "takes 2 parameters, not 1"},
      {{"uniform01", "1", "--seeds", "0..9"}, "takes 0 parameters, not 1"},
      {{"normal", "0", "1O", "--seeds", "0..9"}, "\"1O\""},
      {{"exponential", "2E9", "--seeds", "0..9"}, "\"2E9\""},
      {{"normal", "0", "1"}, "the seeds are missing"},
      {{"normal", "0", "1", "--seeds", "5..1"}, "\"5..1\""},
      {{"normal", "0", "1", "--seeds", "1-5"}, "\"1-5\""},
      {{"normal", "0", "1", "--seeds", "0..2147483648"}, "\"0..2147483648\""},
      {{"normal", "0", "1", "--seeds", "0..1", "--seeds-from", "s"}, "--seeds and --seeds-from"},
      {{"normal", "0", "1", "--seeds-from", "missing.txt"}, "cannot read \"missing.txt\""},
      {{"normal", "0", "1", "--seeds-from", "bad.txt"}, "line 2 of \"bad.txt\""},
      {{"normal", "0", "1", "--seeds", "0..9", "--size", "0"}, "--size takes 1..500"},
      {{"normal", "0", "1", "--seeds", "0..9", "--size", "501"}, "--size takes 1..500"},
      {{"normal", "0", "1", "--seeds", "0..9", "--of", "median"}, "\"median\""},
      {{"uniform01", "--seeds", "0..9", "--of", "hiquard"}, "needs the normal law"},
      {{"normal", "0", "1", "--seeds", "0..9", "--size", "199", "--of", "hiquard"},
       "--size 200 or more"},
      {{"normal", "0", "1", "--seeds", "0..9", "--of", "sd", "--bins", "40"}, "--bins takes 1..39"},
      {{"normal", "0", "1", "--seeds", "0..9", "--bins", "10"}, "--bins without --of"},
      {{"normal", "0", "1", "--seeds", "0..9", "--png", "c.png"}, "--png without --of"},
      {{"normal", "0", "1", "--seeds", "0..9", "--threads", "0"}, "--threads takes 1..256"},
      {{"normal", "0", "1", "--seeds", "0..9", "--threads", "257"}, "--threads takes 1..256"},
      {{"normal", "0", "1", "--seeds", "0..9", "--key", "a", "--key", "b"}, "--key given twice"},
      {{"normal", "0", "1", "--seeds", "0..9", "--frobnicate"},
       "unknown argument \"--frobnicate\""},
      {{"-5", "normal", "0", "1", "--seeds", "0..9"}, "unknown argument \"-5\""},
      {{"normal", "0", "1", "--seeds", "-2147483648..2147483647", "--of", "mean"},
       "--of takes at most 100000000 seeds"},
      {{"normal", "0", "1", "--seeds", "0..9", "--values", "v.bin"}, "--values without --of"},
      {{"normal", "0", "1", "--seeds", "0..9", "--of", "p", "--values", "v.bin", "--png", "c.png"},
       "--values and --png together"},
      {{"normal", "0", "1", "--values-from", "bad.txt", "--of", "mean"},
       "--values-from with --key"},
      {{"normal", "0", "1", "--seeds-from", "bad.txt", "--spaced"},
       "--spaced without --seeds A..B"},
      {{"normal", "0", "1", "--seeds", "0..9", "--spaced", "--spaced-from", "0"},
       "--spaced and --spaced-from together"},
      {{"normal", "0", "1", "--seeds", "0..9", "--spaced-from", "1"},
       "a SEED at most A, not \"1\""},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("bad.txt", "7\nseven\n"));
    std::vector<std::string> args = c.args;
    // Files it would write, if it ran.
    if (std::find(args.begin(), args.end(), "--key") == args.end())
      args.insert(args.end(), {"--samples", "S", "--key", "key.csv"});
    const RunResult r = study(dir, args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n'));
    EXPECT_EQ(0u, r.err.find("sample_study: "));
    EXPECT_NE(std::string::npos, r.err.find(c.named));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"bad.txt"}, left);
  }
}

// --spaced: the samples are consecutive stretches of the one stream from SEED A, D draws
// each (12 a value for the normal law, 1 for the others). The SEEDs are checked against
// the recurrence itself, step by step, and each sample file against the stretch of one
// long run of the generator from SEED A: what a student who types the key's SEED draws.
TEST(SampleStudy, SpacedSeedsDrawDisjointStretchesOfOneStream) {
  struct Case {
    Law law;
    int seeds;
    int drawsPerValue;
  };
  const Case Cases[] = {
      {{{"normal", "10", "2"}, "gen_normal", "h3", "10\n2\n", 20}, 5, 12},
      {{{"exponential", "1"}, "gen_exponential", "h2", "1\n", 3}, 6, 1},
      {{{"discrete"}, "gen_discrete", "b", "", 7}, 4, 1},
  };
  const int recordSize[] = {6, 6, 2};
  int n = 0;
  for (const auto& [law, seeds, drawsPerValue] : Cases) {
    SCOPED_TRACE(law.generator);
    const int record = recordSize[n++];
    TempDir dir;
    const std::int32_t A = -7;
    std::vector<std::string> args = law.words;
    args.insert(args.end(), {"--size", std::to_string(law.size), "--seeds",
                             "-7.." + std::to_string(A + seeds - 1), "--spaced", "--key", "key.csv",
                             "--samples", "S", "--threads", "2"});
    const RunResult r = study(dir, args);
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("", r.out + r.err);  // no warning: the samples share no draw
    const std::vector<std::string> key = lines(dir.readFile("key.csv"));
    ASSERT_EQ(static_cast<std::size_t>(seeds) + 1, key.size());

    // The whole stream from A in one generator run.
    const RunResult whole = runProgram(law.generator,
                                       std::to_string(A) + "\n" + std::to_string(seeds * law.size) +
                                           "\n" + law.parameterAnswers + "\n",
                                       {.cwd = dir.path()});
    ASSERT_EQ(0, whole.exitCode);
    const std::string stream = dir.readFile(law.file);
    ASSERT_EQ(static_cast<std::size_t>(seeds * law.size * record), stream.size());
    std::uint32_t state = static_cast<std::uint32_t>(A);
    for (int k = 0; k < seeds; ++k) {
      const std::string SEED = std::to_string(static_cast<std::int32_t>(state));
      EXPECT_EQ(SEED, fields(key[static_cast<std::size_t>(k) + 1])[0]) << k;
      EXPECT_EQ(hexBytes(stream.substr(static_cast<std::size_t>(k * law.size * record),
                                       static_cast<std::size_t>(law.size * record))),
                hexBytes(dir.readFile("S/" + SEED + "/" + law.file)))
          << k;
      for (int d = 0; d < law.size * drawsPerValue; ++d) state = state * 69069u + 1u;
    }
  }
}

// The page cuts a spaced range into parts, each counted from the range's first SEED:
// the parts' keys, joined, are the whole key.
TEST(SampleStudy, ASpacedRangeCutInPartsGivesTheWholeKey) {
  TempDir dir;
  const RunResult whole = study(dir, {"normal", "0", "1", "--seeds", "100..129", "--spaced"});
  ASSERT_EQ(0, whole.exitCode) << whole.err;
  std::string joined;
  for (const char* part : {"100..111", "112..112", "113..129"}) {
    const RunResult r = study(dir, {"normal", "0", "1", "--seeds", part, "--spaced-from", "100"});
    ASSERT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("", r.err);
    joined += joined.empty() ? r.out : r.out.substr(r.out.find('\n') + 1);
  }
  EXPECT_EQ(whole.out, joined);
  EXPECT_EQ(31, std::count(joined.begin(), joined.end(), '\n'));
}

// The warning: one line on standard error, for consecutive SEEDs only; the key the same.
TEST(SampleStudy, WarnsOfConsecutiveSeedsOnly) {
  struct Case {
    std::vector<std::string> seeds;
    bool warns;
  };
  const Case Cases[] = {
      {{"--seeds", "0..1"}, true},
      {{"--seeds", "5..5"}, false},
      {{"--seeds", "0..1", "--spaced"}, false},
      {{"--seeds-from", "apart.txt"}, false},  // 7, -1, 7
      {{"--seeds-from", "next.txt"}, true},    // 9, 3, 10
      {{"--seeds", "0..99", "--of", "mean", "--values", "v.bin"}, true},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("apart.txt", "7\n-1\n7\n"));
    ASSERT_TRUE(dir.writeFile("next.txt", "9\n3\n10\n"));
    std::vector<std::string> args = {"uniform01", "--size", "5"};
    args.insert(args.end(), c.seeds.begin(), c.seeds.end());
    const RunResult r = study(dir, args);
    SCOPED_TRACE(args[3] + " " + args[4]);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(c.warns ? ConsecutiveWarning + "\n" : "", r.err);
  }
  // A chart from values carries no SEEDs to judge (a build without libpng says only that
  // it writes no picture).
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("v.bin", std::string(16, '\0')));
  const RunResult chart = study(dir, {"uniform01", "--size", "5", "--values-from", "v.bin", "--of",
                                      "mean", "--png", "c.png"});
  EXPECT_EQ(std::string::npos, chart.err.find(ConsecutiveWarning));
}

// The page's split: each range hands back its seeds' values, and the chart of the values
// put end to end is the whole study's chart, picture and text.
TEST(SampleStudy, TheValuesOfRangesPutEndToEndDrawTheWholeStudysChart) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Png));
  TempDir dir;
  const std::vector<std::string> law = {"normal", "10", "2", "--size", "200"};
  auto with = [&law](std::vector<std::string> more) {
    std::vector<std::string> args = law;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const RunResult whole = study(dir, with({"--seeds", "-300..899", "--of", "hiquard", "--bins",
                                           "15", "--png", "whole.png", "--key", "key.csv"}));
  ASSERT_EQ(0, whole.exitCode) << whole.err;
  std::string values, key;
  for (const auto& [range, threads] : {std::pair{"-300..-1", "1"}, {"0..899", "3"}}) {
    const RunResult part = study(dir, with({"--seeds", range, "--of", "hiquard", "--values",
                                            "v.bin", "--threads", threads}));
    ASSERT_EQ(0, part.exitCode) << part.err;
    values += dir.readFile("v.bin");
    key += key.empty() ? part.out : part.out.substr(part.out.find('\n') + 1);  // the key as ever
  }
  EXPECT_EQ(1200u * 8, values.size());
  // In seed order, as one run over all the seeds writes them.
  ASSERT_EQ(0, study(dir, with({"--seeds", "-300..899", "--of", "hiquard", "--values", "w.bin",
                                "--threads", "4"}))
                   .exitCode);
  EXPECT_TRUE(values == dir.readFile("w.bin"));
  EXPECT_TRUE(key == dir.readFile("key.csv"));
  ASSERT_TRUE(dir.writeFile("all.bin", values));
  const RunResult chart = study(dir, with({"--values-from", "all.bin", "--of", "hiquard", "--bins",
                                           "15", "--png", "parts.png"}));
  ASSERT_EQ(0, chart.exitCode) << chart.err;
  EXPECT_EQ(whole.out, chart.out);  // the text lines
  EXPECT_EQ(0u, chart.out.find("1200 seeds: HiQuard mean "));
  EXPECT_TRUE(dir.readFile("whole.png") == dir.readFile("parts.png"));
}

TEST(SampleStudy, RefusesAValuesFileThatNoStudyWrote) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto bytesOf = [](std::vector<double> v) {
    std::string bytes(v.size() * 8, '\0');
    std::memcpy(bytes.data(), v.data(), bytes.size());  // the tests run on little-endian machines
    return bytes;
  };
  struct Case {
    std::string file;
    std::vector<std::string> more;
    std::string named;
  };
  const Case Cases[] = {
      {"", {}, "is not a whole number of 8-byte values"},
      {std::string(12, '\0'), {}, "is not a whole number of 8-byte values"},
      {bytesOf({1, 2, nan}), {}, "value 3 of \"v.bin\" is not a number"},
      {bytesOf({1, -2e18}), {}, "value 2 of \"v.bin\" is not a number of magnitude at most 1E18"},
      {bytesOf({1, 2}), {"--seeds", "0..1"}, "--values-from with the seeds"},
      {bytesOf({1, 2}), {"--threads", "2"}, "--values-from with --threads"},
      {bytesOf({1, 2}), {"--values", "w.bin"}, "--values-from with --values"},
  };
  for (const Case& c : Cases) {
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("v.bin", c.file));
    std::vector<std::string> args = {"normal", "0",    "1",    "--size", "200",  "--values-from",
                                     "v.bin",  "--of", "mean", "--png",  "c.png"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const RunResult r = study(dir, args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(2, r.exitCode);
    EXPECT_EQ("", r.out);
    EXPECT_NE(std::string::npos, r.err.find(c.named));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/c.png"));
  }
  TempDir dir;
  const RunResult missing = study(dir, {"normal", "0", "1", "--values-from", "none.bin"});
  EXPECT_EQ(2, missing.exitCode);
  EXPECT_NE(std::string::npos, missing.err.find("--values-from without --of"));
  // The curve is that of N values: N comes with the values, or the chart is refused.
  ASSERT_TRUE(dir.writeFile("v.bin", std::string(16, '\0')));
  const RunResult noSize =
      study(dir, {"normal", "0", "1", "--values-from", "v.bin", "--of", "mean"});
  EXPECT_EQ(2, noSize.exitCode);
  EXPECT_NE(std::string::npos, noSize.err.find("--values-from without --size"));
}

TEST(SampleStudy, AKeyThatCannotBeWrittenIsRefusedAndLeavesNothing) {
  TempDir dir;
  const RunResult r =
      study(dir, {"normal", "0", "1", "--seeds", "0..9", "--key", "no/key.csv", "--samples", "S"});
  EXPECT_EQ(2, r.exitCode);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(
      "sample_study: the key file \"no/key.csv\" cannot be made: \"no\" does not exist (see "
      "--help)\n",
      r.err);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A seeds file as a spreadsheet saves it (a byte-order mark, lone CRs) is read by the
// rules of every text the suite reads.
TEST(SampleStudy, ASeedsFileTakesTheLineRulesOfEveryText) {
  TempDir dir;
  ASSERT_TRUE(dir.writeFile("seeds.csv",
                            "\xEF\xBB\xBF"
                            "7\r-3 \r\n\t12\r"));
  const RunResult r =
      study(dir, {"uniform01", "--size", "10", "--seeds-from", "seeds.csv", "--key", "k.csv"});
  EXPECT_EQ(0, r.exitCode) << r.err;
  const std::vector<std::string> rows = lines(dir.readFile("k.csv"));
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ("7", fields(rows[1])[0]);
  EXPECT_EQ("-3", fields(rows[2])[0]);
  EXPECT_EQ("12", fields(rows[3])[0]);
}

TEST(SampleStudy, ATerminalGetsAnAlignedTableAndAProgressBar) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Terminal));
  TempDir dir;
  RunOptions options{.cwd = dir.path(),
                     .args = {"uniform", "1", "3", "--size", "10", "--seeds", "-2..2"}};
  const RunResult table = runInPty("sample_study", "", options);
  EXPECT_EQ(0, table.exitCode);
  // Each column right-aligned to its widest entry (min and max take the histogram's
  // fixed form, 3 decimals); the terminal shows LF as CR LF.
  EXPECT_EQ(ConsecutiveWarning +
                "\r\n"
                "seed   mean     sd    min    max\r\n"
                "  -2  2.444  0.546  1.418  3.000\r\n"
                "  -1  2.081  0.607  1.139  3.000\r\n"
                "   0  1.918  0.754  1.000  2.806\r\n"
                "   1  1.955  0.712  1.000  2.806\r\n"
                "   2  1.993  0.557  1.000  2.768\r\n",
            table.out);
  options.args = {"normal", "0", "1", "--seeds", "0..100"};
  const RunResult tooMany = runInPty("sample_study", "", options);
  EXPECT_EQ(2, tooMany.exitCode);
  EXPECT_NE(std::string::npos, tooMany.out.find("at most 100 seeds: give --key FILE"));

  // Long enough for the bar to show (it waits 0.2 s; a seed takes some 30 us on one
  // thread, some 1 ms emulated): on a terminal only.
  constexpr int BarSeeds = SAMPLES_STUDY_BAR_SEEDS;
  const std::string lastSeed = std::to_string(BarSeeds - 1);
  options.args = {"normal", "0",     "1",         "--seeds", "0.." + lastSeed,
                  "--key",  "k.csv", "--threads", "1",       "--spaced"};
  options.timeoutSeconds = 120;
  const RunResult bar = runInPty("sample_study", "", options);
  EXPECT_EQ(0, bar.exitCode);
  std::string done = "/";  // in steps: GCC -O3 warns of a memcpy overlap in "/" + string
  done += std::to_string(BarSeeds);
  done += " seeds";
  EXPECT_NE(std::string::npos, bar.out.find(done)) << bar.out;
  EXPECT_NE(std::string::npos, bar.out.find(" left"));
  const RunResult piped = study(dir, options.args);
  EXPECT_EQ(0, piped.exitCode);
  EXPECT_EQ("", piped.out + piped.err);
  EXPECT_EQ(dir.readFile("k.csv").size() > std::size_t{BarSeeds} * 60, true);
}

TEST(SampleStudy, CtrlCAndSigtermLeaveNoPartialFile) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::Signals).build(BuildFeature::BusySignals));
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    RunOptions options{.sigintAfterSeconds = 0.7, .signalSent = signal};
    const RunResult r = study(dir,
                              {"normal", "0", "1", "--seeds", "0..999999", "--key", "key.csv",
                               "--samples", "S", "--threads", "4"},
                              options);
    EXPECT_EQ(signal == SIGINT ? 255 : 143, r.exitCode) << r.err;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"S"}, left);  // no key, no temporary key
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("S"))) {
      const std::string name = e.path().filename().string();
      ASSERT_NE('.', name[0]) << name;
      ASSERT_TRUE(e.is_directory());
      ASSERT_EQ(1, std::distance(std::filesystem::directory_iterator(e.path()),
                                 std::filesystem::directory_iterator()));
      ASSERT_EQ(1200u, std::filesystem::file_size(e.path() / "h3")) << name;
      ++entries;
    }
    EXPECT_GT(entries, 0);
  }
}

#if SAMPLES_PNG
// The window shows what the picture holds: under a virtual X server, the chart's window
// (found by its title) read back from a screenshot, pixel by pixel against the PNG
// picture of the same study, 640 x 400 at scale 1.
TEST(SampleStudy, TheWindowShowsTheChartOfThePicture) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::X11).tools({"Xvfb", "xwd", "xwininfo"}));
  TempDir dir;
  const std::vector<std::string> args = {"normal", "0",       "1",     "--seeds", "0..999",
                                         "--of",   "hiquard", "--key", "key.csv"};
  std::vector<std::string> withPng = args;
  withPng.insert(withPng.end(), {"--png", "chart.png"});
  ASSERT_EQ(0, study(dir, withPng).exitCode);
  const std::string png = dir.readFile("chart.png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> gray(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr));
  ASSERT_EQ(640u, image.width);
  ASSERT_EQ(400u, image.height);

  VirtualDisplay display("1024x768x24");
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  // The chart waits for Enter: the screenshot and the window's place are taken first.
  std::string command =
      "cd " + dir.path() + " && (sleep 3; DISPLAY=" + display.name() +
      " xwininfo -root -tree > tree; DISPLAY=" + display.name() +
      " xwd -root -silent > shot.xwd; echo) | env -u WAYLAND_DISPLAY DISPLAY=" + display.name();
  for (const std::string& w : programCommand("sample_study")) command += " '" + w + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " > out 2> err; echo $? > code";
  ASSERT_EQ(0, std::system(command.c_str()));
  EXPECT_EQ("0\n", dir.readFile("code")) << dir.readFile("err");
  const std::string tree = dir.readFile("tree");
  const std::size_t named = tree.find("\"sample_study\": (");
  ASSERT_NE(std::string::npos, named) << tree;
  int width = 0, height = 0, rx = 0, ry = 0, x = 0, y = 0;
  const std::size_t at = tree.find(")  ", named);
  ASSERT_EQ(
      6, std::sscanf(tree.c_str() + at + 3, "%dx%d%d%d %d%d", &width, &height, &rx, &ry, &x, &y));
  ASSERT_EQ(640, width);
  ASSERT_EQ(400, height);
  std::string error;
  const std::optional<XwdImage> shot = readXwd(dir.readFile("shot.xwd"), &error);
  ASSERT_TRUE(shot) << error;
  int differ = 0;
  for (int row = 0; row < 400; ++row)
    for (int col = 0; col < 640; ++col)
      if ((shot->at(x + col, y + row) == 0xFFFFFF) != (gray[row * 640 + col] == 255)) ++differ;
  EXPECT_EQ(0, differ);
}
#endif

}  // namespace
}  // namespace samples_test
