// chisq_normal run as a user runs it: a sample file "h3" in a fresh directory, Enter on
// standard input, and the standard output bytes, standard error and exit code compared
// with the report worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace samples_test {
namespace {

void appendRecord(std::string& file, const samples::Real6& r) {
  for (std::uint8_t b : r.bytes) file += static_cast<char>(b);
}

// Records value(1), ..., value(n), each an exact integer.
std::string recordsOf(int n, const std::function<std::int32_t(int)>& value) {
  std::string file;
  for (int j = 1; j <= n; ++j)
    appendRecord(file, samples::extendedToReal6(samples::Extended(value(j))));
  return file;
}

std::string oneToTwoHundred() {
  return recordsOf(200, [](int j) { return j; });
}

RunResult runWithSample(const std::string& h3, std::vector<std::string> args = {}) {
  TempDir dir;
  if (!h3.empty()) {
    EXPECT_TRUE(dir.writeFile("h3", h3));
  }
  RunOptions options;
  options.cwd = dir.path();
  options.args = std::move(args);
  return runProgram("chisq_normal", "\n", options);
}

// The lines of a report, each without its CR LF; a line end missing at the end shows
// as a last line "<no line end>".
std::vector<std::string> linesOf(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find(CRLF, start)) != std::string::npos; start = end + 2)
    lines.push_back(out.substr(start, end - start));
  if (start < out.size()) lines.push_back("<no line end>");
  return lines;
}

const char* const OneToTwoHundredReport[] = {
    "   N        a      Za    G=SZa+X           F      f        I f-F I     I f-F I/f ",
    "   1      0.95   -1.65    5.00           4.00   10.00       6.000       3.6000",
    "   2      0.90   -1.28   26.41          22.00   10.00      12.000      14.4000",
    "   3      0.85   -1.04   40.31          14.00   10.00       4.000       1.6000",
    "   4      0.80   -0.84   51.88          11.00   10.00       1.000       0.1000",
    "   5      0.75   -0.67   61.72          10.00   10.00       0.000       0.0000",
    "   6      0.70   -0.52   70.40           9.00   10.00       1.000       0.1000",
    "   7      0.65   -0.39   77.93           7.00   10.00       3.000       0.9000",
    "   8      0.60   -0.25   86.03           9.00   10.00       1.000       0.1000",
    "   9      0.55   -0.13   92.98           6.00   10.00       4.000       1.6000",
    "  10      0.50    0.00  100.50           8.00   10.00       2.000       0.4000",
    "  11      0.45    0.13  108.02           8.00   10.00       2.000       0.4000",
    "  12      0.40    0.25  114.97           6.00   10.00       4.000       1.6000",
    "  13      0.35    0.39  123.07           9.00   10.00       1.000       0.1000",
    "  14      0.30    0.52  130.60           7.00   10.00       3.000       0.9000",
    "  15      0.25    0.67  139.28           9.00   10.00       1.000       0.1000",
    "  16      0.20    0.84  149.12          10.00   10.00       0.000       0.0000",
    "  17      0.15    1.04  160.69          11.00   10.00       1.000       0.1000",
    "  18      0.10    1.28  174.59          14.00   10.00       4.000       1.6000",
    "  19      0.05    1.65  196.00          22.00   10.00      12.000      14.4000",
    "  20     -0.00   99.00 5830.54           4.00   10.00       6.000       3.6000",
    "",
    " Xcp = 1.00500000000000E+0002  S = 5.78791845139349E+0001   HiQuard= 4.56000000000349E+0001",
};

TEST(ChiSquare, ReportOfOneToTwoHundred) {
  std::string expected;
  for (const char* line : OneToTwoHundredReport) expected += line + CRLF;
  ASSERT_EQ(81u, std::string(OneToTwoHundredReport[0]).size());
  ASSERT_EQ(91u, std::string(OneToTwoHundredReport[22]).size());

  // Records after the 200th are not read.
  const std::string longer = oneToTwoHundred() + recordsOf(50, [](int j) { return -1000 * j; });
  for (const std::string& h3 : {oneToTwoHundred(), longer}) {
    const RunResult r = runWithSample(h3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(expected, r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exitCode);
  }
}

TEST(ChiSquare, NegativeMeanTakesTheSignPlace) {
  // -100 ... 99: the mean is -0.5, the deviations those of 1 ... 200.
  const RunResult r = runWithSample(recordsOf(200, [](int j) { return j - 101; }));
  EXPECT_EQ(0, r.exitCode);
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(23u, lines.size());
  EXPECT_EQ(" Xcp =-5.00000000000000E-0001  S = 5.78791845139349E+0001   HiQuard=",
            lines[22].substr(0, 68));
}

TEST(ChiSquare, TenInEveryIntervalGivesHiQuardZero) {
  // 0.066 ... 2.03 standard deviations either side of a mean of 0, ten in each interval.
  static constexpr std::int32_t Upper[10] = {65, 190, 320, 455, 595, 755, 940, 1160, 1465, 2000};
  const RunResult r = runWithSample(recordsOf(200, [](int j) {
    const std::int32_t v = Upper[((j - 1) / 2) % 10];
    return j % 2 == 1 ? v : -v;
  }));
  EXPECT_EQ(0, r.exitCode);
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(23u, lines.size());
  ASSERT_EQ(91u, lines[22].size());
  EXPECT_EQ(" Xcp = 0.00000000000000E+0000  S =", lines[22].substr(0, 34));
  EXPECT_EQ("   HiQuard= 0.00000000000000E+0000", lines[22].substr(57));
}

TEST(ChiSquare, WideBoundaryPushesTheRowRight) {
  // All equal: StdDev 0, every boundary 123456, no value in any interval.
  const RunResult r = runWithSample(recordsOf(200, [](int) { return 123456; }));
  EXPECT_EQ(0, r.exitCode);
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(23u, lines.size());
  EXPECT_EQ("   1      0.95   -1.65123456.00           0.00   10.00      10.000      10.0000",
            lines[1]);
  EXPECT_EQ(
      " Xcp = 1.23456000000000E+0005  S = 0.00000000000000E+0000   HiQuard= "
      "2.00000000000000E+0002",
      lines[22]);
}

// A muted run: nothing on standard output, why on standard error, the failure's number
// as the exit code.
TEST(ChiSquare, ShortOrMissingFileIsSilent) {
  struct Case {
    const char* name;
    std::string h3;
    int exitCode;
  };
  const Case Cases[] = {
      {"150 records", recordsOf(150, [](int j) { return j; }), 100},
      {"no file", "", 2},
  };
  for (const Case& c : Cases) {
    const RunResult r = runWithSample(c.h3);
    EXPECT_FALSE(r.timedOut) << c.name;
    EXPECT_EQ("", r.out) << c.name;
    EXPECT_NE(std::string::npos, r.err.find("chisq_normal")) << c.name << ": " << r.err;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
  }
}

TEST(ChiSquare, TooLargeForTheSumsStopsBeforeTheReport) {
  std::string h3 = recordsOf(199, [](int j) { return j; });
  // 2^124: the running sum and the mean fit a Real6, its squared deviation does not.
  const samples::Extended big = samples::Extended::fromInt64(std::int64_t{1} << 62);
  appendRecord(h3, samples::extendedToReal6(big * big));
  const RunResult r = runWithSample(h3);
  EXPECT_EQ("Runtime error 205 at 0000:0000." + CRLF, r.out);
  EXPECT_EQ(205, r.exitCode);
}

// --explain: after the closing line, before the wait, the block in the run's language.
TEST(ChiSquare, ExplainAfterTheClosingLine) {
  std::string report;
  for (const char* line : OneToTwoHundredReport) report += line + CRLF;
  const std::string english =
      CRLF + " Degrees of freedom: 17 = 20 intervals - 1 - 2 parameters estimated (Xcp and S)" +
      CRLF +
      " Critical values at the significance levels 0.10, 0.05, 0.01: 24.769, 27.587, 33.409" +
      CRLF + " p-value: 0.0001981" + CRLF +
      " At the 0.05 significance level the normal distribution is rejected: HiQuard > 27.587." +
      CRLF +
      " That is, a sample like this one is unlikely under a normal distribution at the 0.05 "
      "level." +
      CRLF;
  const RunResult r = runWithSample(oneToTwoHundred(), {"--explain", "--lang", "en"});
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ("", r.err);
  EXPECT_NE(std::string::npos, r.out.find(english));
  const std::string end = " Only the first 200 values of the file h3 are tested." + CRLF;
  ASSERT_GT(r.out.size(), end.size());
  EXPECT_EQ(end, r.out.substr(r.out.size() - end.size()));
  // Russian: the designed report unchanged, then eleven lines; " p-значение: 0.0001981".
  const RunResult ru = runWithSample(oneToTwoHundred(), {"--explain"});
  EXPECT_EQ(0, ru.exitCode);
  ASSERT_EQ(report, ru.out.substr(0, report.size()));
  const std::vector<std::string> lines = linesOf(ru.out.substr(report.size()));
  ASSERT_EQ(11u, lines.size());
  EXPECT_EQ("", lines[0]);
  EXPECT_EQ(" p-\xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA5: 0.0001981", lines[3]);
}

// A sample rounded to whole numbers (0 to 39, five times each) is warned of, between the
// verdict and the expected counts; the distinct values of 1..200 are not.
TEST(ChiSquare, ExplainWarnsOfRoundedData) {
  const std::string warning =
      " Warning: only 40 of the 200 values are distinct: the data look rounded to a step of "
      "1.000." +
      CRLF;
  const RunResult rounded =
      runWithSample(recordsOf(200, [](int j) { return j % 40; }), {"--explain", "--lang", "en"});
  EXPECT_EQ(0, rounded.exitCode);
  const std::size_t at = rounded.out.find(warning);
  ASSERT_NE(std::string::npos, at) << rounded.out;
  EXPECT_LT(rounded.out.find(" That is, a sample like this one"), at);
  EXPECT_GT(rounded.out.find(" Expected counts at the two-decimal Za"), at);
  const RunResult distinct = runWithSample(oneToTwoHundred(), {"--explain", "--lang", "en"});
  EXPECT_EQ(std::string::npos, distinct.out.find(" Warning:"));
}

}  // namespace
}  // namespace samples_test
