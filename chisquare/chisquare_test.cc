#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chisquare/chi_square_law.h"
#include "chisquare/chi_square_report.h"
#include "chisquare/chi_square_texts.h"
#include "chisquare/normal_intervals.h"
#include "lib/console.h"
#include "lib/extended.h"
#include "lib/io_error.h"
#include "lib/language.h"
#include "lib/number_text.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/fake_console.h"
#include "tests/support/temp_dir.h"

namespace samples {
namespace {

using samples_test::r6;

// X[j] = value(j) for j = 1..200, each an exact integer.
template <typename Value>
ChiSquareSample sampleOf(Value value) {
  ChiSquareSample X;
  for (std::int16_t j = 1; j <= ChiSquareSampleSize; ++j) X[j] = r6(value(j));
  return X;
}

ChiSquareSample oneToTwoHundred() {
  return sampleOf([](int j) { return j; });
}

// Ten values in each interval: 0.066 ... 2.03 standard deviations either side of a
// mean of 0, each well inside its interval, added as +v, -v so the sum stays 0.
ChiSquareSample tenInEachInterval() {
  static constexpr std::int32_t Upper[10] = {65, 190, 320, 455, 595, 755, 940, 1160, 1465, 2000};
  return sampleOf([](int j) {
    const std::int32_t v = Upper[((j - 1) / 2) % 10];
    return j % 2 == 1 ? v : -v;
  });
}

std::vector<int> countsOf(const NormalIntervals& t) {
  std::vector<int> counts;
  for (std::int16_t i = 1; i <= t.K; ++i) counts.push_back(real6ToExtended(t.f[i]).truncToInt32());
  return counts;
}

TEST(ZaTable, StoredBytesAndMirrorSymmetry) {
  const IntervalValues Za = zaTable();
  EXPECT_EQ((Real6{{0x81, 0x33, 0x33, 0x33, 0x33, 0xD3}}), Za[1]);   // -1.65
  EXPECT_EQ((Real6{{0x81, 0x71, 0x3D, 0x0A, 0xD7, 0xA3}}), Za[2]);   // -1.28
  EXPECT_EQ((Real6{{0x7E, 0xEC, 0x51, 0xB8, 0x1E, 0x85}}), Za[9]);   // -0.13
  EXPECT_EQ((Real6{{0, 0, 0, 0, 0, 0}}), Za[10]);                    // 0
  EXPECT_EQ((Real6{{0x87, 0x00, 0x00, 0x00, 0x00, 0x46}}), Za[20]);  // 99
  for (int i = 1; i <= 9; ++i) {
    Real6 mirror = Za[20 - i];
    mirror.bytes[5] ^= 0x80;
    EXPECT_EQ(Za[i], mirror) << "Za[" << i << "] against Za[" << 20 - i << "]";
  }
}

TEST(NormalIntervals, ConstantsAndSuccessiveSubtractions) {
  const NormalIntervals t = buildNormalIntervals(oneToTwoHundred());
  EXPECT_EQ(200, t.N);
  EXPECT_EQ(20, t.K);
  EXPECT_EQ((Real6{{0x84, 0, 0, 0, 0, 0x20}}), t.F);                  // 10
  EXPECT_EQ((Real6{{0x80, 0x33, 0x33, 0x33, 0x33, 0x73}}), t.a[1]);   // 0.95
  EXPECT_EQ((Real6{{0x5A, 0x00, 0x34, 0x33, 0x33, 0xA7}}), t.a[20]);  // about -2.376e-12
  for (std::int16_t i = 1; i <= 19; ++i) {  // 0.95 ... 0.05 to two decimals
    const std::int32_t hundredths = 100 - 5 * i;
    const std::string expected =
        "      0." + std::string(hundredths < 10 ? "0" : "") + std::to_string(hundredths);
    EXPECT_EQ(expected, buildReportRow(t, i).fields[1]) << "a[" << i << "]";
  }
  EXPECT_EQ("     -0.00", buildReportRow(t, 20).fields[1]);
}

TEST(NormalIntervals, OneToTwoHundred) {
  const NormalIntervals t = buildNormalIntervals(oneToTwoHundred());
  EXPECT_EQ(extendedToReal6(Extended::ratio(201, 2)), t.Mean);
  // The squared deviations sum to 666650 exactly, and 666650 / 199 = 3350.
  EXPECT_EQ(extendedToReal6(sqrt(Extended(3350))), t.StdDev);
  EXPECT_EQ(t.Mean, t.G[10]);  // Za[10] = 0
  const std::vector<int> Expected = {4, 22, 14, 11, 10, 9,  7,  9,  6,  8,
                                     8, 6,  9,  7,  9,  10, 11, 14, 22, 4};
  EXPECT_EQ(Expected, countsOf(t));
}

TEST(NormalIntervals, TenInEveryInterval) {
  const NormalIntervals t = buildNormalIntervals(tenInEachInterval());
  EXPECT_EQ(Real6{}, t.Mean);
  EXPECT_EQ(std::vector<int>(20, 10), countsOf(t));
  for (std::int16_t i = 1; i <= t.K; ++i) {
    const ReportRow row = buildReportRow(t, i);
    EXPECT_EQ(Real6{}, row.term) << "row " << i;
    EXPECT_EQ("       0.000", row.fields[6]) << "row " << i;
    EXPECT_EQ("       0.0000", row.fields[7]) << "row " << i;
  }
}

// All 200 values equal: StdDev = 0 and every boundary equals the mean, so no value lies
// below G[1] and none lies in [G[i-1], G[i]).
TEST(NormalIntervals, EqualValuesAreInNoInterval) {
  const NormalIntervals t = buildNormalIntervals(sampleOf([](int) { return 123456; }));
  EXPECT_EQ(r6(123456), t.Mean);
  EXPECT_EQ(Real6{}, t.StdDev);
  for (std::int16_t i = 1; i <= t.K; ++i) EXPECT_EQ(t.Mean, t.G[i]) << "G[" << i << "]";
  EXPECT_EQ(std::vector<int>(20, 0), countsOf(t));
}

// One value against the boundaries 10, 20, ..., 200: a value on a boundary G[i-1]
// belongs to interval i, a value on G[1] to interval 2 only, and one on G[20] to none.
TEST(CountIntervals, BoundaryBelongsToTheIntervalAbove) {
  struct Case {
    std::int32_t value;
    int interval;  // 0: counted nowhere
  };
  const Case Cases[] = {{-5, 1},   {9, 1},    {10, 2},   {11, 2},   {19, 2},  {20, 3},  {30, 4},
                        {100, 11}, {101, 11}, {190, 20}, {199, 20}, {200, 0}, {1000, 0}};
  for (const Case& c : Cases) {
    NormalIntervals t;
    t.N = 1;  // only X[1] is counted
    t.K = IntervalCount;
    for (std::int16_t i = 1; i <= t.K; ++i) t.G[i] = r6(10 * i);
    ChiSquareSample X;
    X[1] = r6(c.value);
    countIntervals(X, t);
    std::vector<int> expected(20, 0);
    if (c.interval != 0) expected[c.interval - 1] = 1;
    EXPECT_EQ(expected, countsOf(t)) << "value " << c.value;
  }
}

// The counting as it was first written, kept as the reference of the faster one: every
// value against every interval in Extended, one addition of 1 for each value counted.
void referenceCountIntervals(const ChiSquareSample& X, NormalIntervals& t) {
  const auto addOne = [](Real6& count) {
    count = extendedToReal6(real6ToExtended(count) + Extended(1));
  };
  for (std::int16_t j = 1; j <= t.N; ++j)
    if (real6ToExtended(X[j]) < real6ToExtended(t.G[1])) addOne(t.f[1]);
  for (std::int16_t i = 2; i <= t.K; ++i)
    for (std::int16_t j = 1; j <= t.N; ++j) {
      const Extended x = real6ToExtended(X[j]);
      if (x >= real6ToExtended(t.G[i - 1]) && x < real6ToExtended(t.G[i])) addOne(t.f[i]);
    }
}

// The counts' bytes of countIntervals against the reference's, on a copy of t each.
void expectCountsAsReference(const ChiSquareSample& X, const NormalIntervals& t,
                             const std::string& what) {
  NormalIntervals fast = t;
  NormalIntervals reference = t;
  countIntervals(X, fast);
  referenceCountIntervals(X, reference);
  for (std::int16_t i = 0; i <= IntervalCount; ++i)
    ASSERT_EQ(reference.f[i], fast.f[i]) << what << ": f[" << i << "]";
}

// Random Real6 bytes, most of them near one another so that values and boundaries meet:
// zeros of either sign with stray bytes, the extreme exponents, a neighbour one fraction
// step away of an existing value.
class Real6Maker {
 public:
  explicit Real6Maker(std::uint64_t seed) : random_(seed) {}
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
  Real6 any() {
    Real6 r;
    for (auto& b : r.bytes) b = static_cast<std::uint8_t>(below(256));
    switch (below(8)) {
      case 0:
        r.bytes[0] = 0;
        break;  // a zero, any sign, any other bytes
      case 1:
        r.bytes[0] = below(2) == 0 ? 1 : 255;
        break;
      case 2:  // few fraction bits: many equal values
        r.bytes[0] = static_cast<std::uint8_t>(128 + below(3));
        r.bytes[1] = r.bytes[2] = r.bytes[3] = 0;
        r.bytes[4] &= 0xC0;
        r.bytes[5] &= 0x80;
        break;
      default:
        r.bytes[0] = static_cast<std::uint8_t>(128 + below(3));
        break;
    }
    return r;
  }
  // One fraction step up or down in magnitude (staying a normalised nonzero value).
  Real6 neighbour(Real6 r) {
    if (r.bytes[0] == 0) return any();
    std::uint64_t fraction = 0;
    for (int k = 5; k >= 1; --k) fraction = (fraction << 8) | r.bytes[k];
    const std::uint64_t sign = fraction & (std::uint64_t{1} << 39);
    fraction &= (std::uint64_t{1} << 39) - 1;
    if (below(2) == 0 && fraction < (std::uint64_t{1} << 39) - 1)
      ++fraction;
    else if (fraction > 0)
      --fraction;
    fraction |= sign;
    for (int k = 1; k <= 5; ++k, fraction >>= 8)
      r.bytes[k] = static_cast<std::uint8_t>(fraction & 0xFF);
    return r;
  }

 private:
  std::mt19937_64 random_;
};

// Boundaries sorted, unsorted and repeated; values on them, beside them and anywhere;
// counts starting at 0 and elsewhere; fewer than 200 values and 20 intervals.
TEST(CountIntervals, SameCountsAsTheReferenceOnRandomBytes) {
  Real6Maker make(20261231);
  for (int round = 0; round < 4000; ++round) {
    NormalIntervals t;
    t.N = round % 5 == 0 ? static_cast<std::int16_t>(make.below(ChiSquareSampleSize + 1))
                         : ChiSquareSampleSize;
    t.K = round % 7 == 0 ? static_cast<std::int16_t>(1 + make.below(IntervalCount)) : IntervalCount;
    for (std::int16_t i = 1; i <= IntervalCount; ++i)
      t.G[i] = i > 1 && make.below(4) == 0 ? t.G[i - 1] : make.any();
    if (round % 3 != 0)  // sorted by value, as the boundaries of a sample always are
      std::sort(t.G.begin() + 1, t.G.end(), [](const Real6& a, const Real6& b) {
        return real6ToExtended(a) < real6ToExtended(b);
      });
    if (round % 4 == 0)
      for (std::int16_t i = 0; i <= IntervalCount; ++i)
        t.f[i] = make.below(2) == 0 ? make.any() : r6(static_cast<std::int64_t>(make.below(50)));
    ChiSquareSample X;
    for (std::int16_t j = 0; j <= ChiSquareSampleSize; ++j) {
      const Real6 boundary = t.G[1 + make.below(IntervalCount)];
      switch (make.below(3)) {
        case 0:
          X[j] = boundary;
          break;
        case 1:
          X[j] = make.neighbour(boundary);
          break;
        default:
          X[j] = make.any();
          break;
      }
    }
    expectCountsAsReference(X, t, "round " + std::to_string(round));
  }
}

// The boundaries of real samples: spread ones, constant ones (StdDev 0), huge and tiny
// means, and the same samples with values moved onto the boundaries and beside them.
TEST(CountIntervals, SameCountsAsTheReferenceOnSamplesBoundaries) {
  Real6Maker make(17);
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  // 10^17: the summary's sum of squares, about 200 x 10^34, still fits.
  const Extended Huge = Extended::fromInt64(100000000000000000);
  const Extended Means[] = {Extended(0),
                            Extended(1),
                            Extended(-1),
                            Extended(1) / Huge,
                            Huge,
                            Extended(0) - Huge,
                            Extended::ratio(12345675, 100)};
  const Extended Spreads[] = {Extended(0), Extended(1) / Extended::fromInt64(1000000000000),
                              Extended(1), Extended(1000000)};
  int sample = 0;
  for (const Extended& mean : Means)
    for (const Extended& spread : Spreads)
      for (int round = 0; round < 20; ++round, ++sample) {
        ChiSquareSample X;
        for (std::int16_t j = 1; j <= ChiSquareSampleSize; ++j) {
          const Extended z = Extended::ratio(std::llround(normal(random) * 1e9), 1000000000);
          X[j] = extendedToReal6(mean + spread * z);
        }
        NormalIntervals t = buildNormalIntervals(X);
        NormalIntervals reference = t;
        reference.f = {};
        referenceCountIntervals(X, reference);
        for (std::int16_t i = 0; i <= IntervalCount; ++i)
          ASSERT_EQ(reference.f[i], t.f[i]) << "sample " << sample << ": f[" << i << "]";
        for (std::int16_t j = 1; j <= ChiSquareSampleSize; ++j) {
          const Real6 boundary = t.G[1 + make.below(IntervalCount)];
          if (j % 3 == 0) X[j] = boundary;
          if (j % 3 == 1) X[j] = make.neighbour(boundary);
        }
        t.f = {};
        expectCountsAsReference(X, t, "moved sample " + std::to_string(sample));
      }
}

TEST(NormalIntervals, OverflowingSumOfSquaresStops205) {
  ChiSquareSample X = oneToTwoHundred();
  // 2^124: the sum and the mean still fit, its squared deviation does not.
  const Extended big = Extended::fromInt64(std::int64_t{1} << 62);
  X[7] = extendedToReal6(big * big);
  EXPECT_EXIT(buildNormalIntervals(X), testing::ExitedWithCode(205), "");
}

TEST(ReportHeader, TextsAndTheirLengths) {
  const std::size_t Lengths[8] = {5, 12, 6, 11, 14, 7, 13, 13};
  std::size_t total = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(Lengths[k], ReportHeaderTexts[k].size()) << "text " << k + 1;
    total += ReportHeaderTexts[k].size();
  }
  EXPECT_EQ(81u, total);
  EXPECT_EQ("  G=SZa+X  ", ReportHeaderTexts[3]);
}

TEST(ReportRow, FieldsAndTerm) {
  const NormalIntervals t = buildNormalIntervals(oneToTwoHundred());
  struct Case {
    std::int16_t i;
    const char* line;
    std::int32_t termTenths;
  };
  const Case Cases[] = {
      {1, "   1      0.95   -1.65    5.00           4.00   10.00       6.000       3.6000", 36},
      {2, "   2      0.90   -1.28   26.41          22.00   10.00      12.000      14.4000", 144},
      {10, "  10      0.50    0.00  100.50           8.00   10.00       2.000       0.4000", 4},
      {16, "  16      0.20    0.84  149.12          10.00   10.00       0.000       0.0000", 0},
      {20, "  20     -0.00   99.00 5830.54           4.00   10.00       6.000       3.6000", 36},
  };
  for (const Case& c : Cases) {
    const ReportRow row = buildReportRow(t, c.i);
    std::string line;
    for (const std::string& field : row.fields) line += field;
    EXPECT_EQ(c.line, line);
    EXPECT_EQ(extendedToReal6(Extended::ratio(c.termTenths, 10)), row.term) << "row " << c.i;
  }
}

// A boundary of 100000.00 or more, or -10000.00 or less, needs more than 8 places and
// pushes the rest of the row to the right.
TEST(ReportRow, WideBoundaryIsNotCut) {
  struct Case {
    std::int32_t value;
    const char* line;
  };
  const Case Cases[] = {
      {123456, "   1      0.95   -1.65123456.00           0.00   10.00      10.000      10.0000"},
      {-12345, "   1      0.95   -1.65-12345.00           0.00   10.00      10.000      10.0000"},
      {99999, "   1      0.95   -1.6599999.00           0.00   10.00      10.000      10.0000"},
  };
  for (const Case& c : Cases) {
    const NormalIntervals t = buildNormalIntervals(sampleOf([&](int) { return c.value; }));
    std::string line;
    for (const std::string& field : buildReportRow(t, 1).fields) line += field;
    EXPECT_EQ(c.line, line);
  }
}

class ChiSquareReport : public testing::Test {
 protected:
  void SetUp() override {
    resetIoError();
    attachConsole(&input_, &output_);
  }
  void TearDown() override {
    attachConsole(nullptr, nullptr);
    resetIoError();
  }
  std::string written() {
    flushConsoleAtEnd();
    return sink_.bytes;
  }

 private:
  samples_test::ChunkSource source_;  // no input
  samples_test::RecordingSink sink_;
  ConsoleInput input_{source_};
  ConsoleOutput output_{sink_, false};
};

TEST_F(ChiSquareReport, LineLengthsAndHiQuard) {
  const NormalIntervals t = buildNormalIntervals(oneToTwoHundred());
  // 45.6 plus what the rounding of the term 0.1 to Real6 leaves in the sum.
  EXPECT_EQ(" 4.56000000000349E+0001",
            formatExponent(real6ToExtended(writeChiSquareReport(t)), 23));
  const std::string out = written();
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t end = out.find("\r\n", start);
    ASSERT_NE(std::string::npos, end);
    lengths.push_back(end - start);
    start = end + 2;
  }
  std::vector<std::size_t> expected = {81};
  expected.insert(expected.end(), 20, 78);
  expected.push_back(0);
  expected.push_back(91);
  EXPECT_EQ(expected, lengths);
}

TEST_F(ChiSquareReport, MutedConsoleWritesNothing) {
  setIoError(IoReadPastEnd, "test");
  writeChiSquareReport(buildNormalIntervals(tenInEachInterval()));
  EXPECT_EQ("", written());
}

// readChiSquareSample works on "h3" in the current directory.
class SampleReading : public samples_test::InTempDirTest {
 protected:
  // Records of the values 1..n.
  void writeRecords(int n) {
    std::string bytes;
    for (int v = 1; v <= n; ++v)
      for (std::uint8_t b : r6(v).bytes) bytes += static_cast<char>(b);
    ASSERT_TRUE(dir_.writeFile("h3", bytes));
  }
};

TEST_F(SampleReading, TakesTheFirstTwoHundredRecords) {
  writeRecords(250);
  ChiSquareSample X;
  readChiSquareSample(X);
  EXPECT_EQ(oneToTwoHundred(), X);
  EXPECT_EQ(0, ioErrorCode);
}

TEST_F(SampleReading, ShortFileRepeatsTheLastRecord) {
  writeRecords(150);
  ChiSquareSample X;
  readChiSquareSample(X);
  for (std::int16_t j = 1; j <= ChiSquareSampleSize; ++j)
    EXPECT_EQ(r6(j <= 150 ? j : 150), X[j]) << "X[" << j << "]";
  EXPECT_EQ(IoReadPastEnd, ioErrorCode);
}

TEST_F(SampleReading, MissingFileGivesZeros) {
  ChiSquareSample X;
  X[5] = r6(3);  // every value is overwritten by the untouched zero buffer
  readChiSquareSample(X);
  EXPECT_EQ(ChiSquareSample{}, X);
  EXPECT_EQ(IoFileNotFound, firstIoError());
}

// The English header's titles stand right-aligned over the fields they name.
TEST(ReportHeader, EnglishTitlesAreAsWideAsTheirFields) {
  const std::size_t FieldWidths[8] = {4, 10, 8, 8, 15, 8, 12, 13};
  const char* const Titles[8] = {"i", "a", "Za", "G", "f", "F", "|f-F|", "(f-F)^2/F"};
  for (std::size_t k = 0; k < 8; ++k) {
    const std::string_view text = EnglishChiSquareTexts.header[k];
    EXPECT_EQ(FieldWidths[k], text.size()) << "title " << k + 1;
    EXPECT_EQ(Titles[k], text.substr(text.find_first_not_of(' ')));
  }
}

// Both tables hold every text; the English ones are plain ASCII.
TEST(ChiSquareTexts, EveryTextHasBothForms) {
  auto textsOf = [](const ChiSquareTexts& t) {
    std::vector<std::string_view> v(t.header.begin(), t.header.end());
    v.insert(v.end(), t.closing.begin(), t.closing.end());
    v.insert(v.end(), {t.degreesOfFreedom, t.criticalValuesHead, t.pValueHead, t.notRejectedHead,
                       t.rejectedHead, t.notRejectedMeaning, t.rejectedMeaning, t.roundedHead,
                       t.roundedStepHead, t.roundedWidthHead, t.roundedTail, t.expectedCountsHead,
                       t.realLevel, t.firstValuesOnly});
    return v;
  };
  const std::vector<std::string_view> russian = textsOf(RussianChiSquareTexts);
  const std::vector<std::string_view> english = textsOf(EnglishChiSquareTexts);
  ASSERT_EQ(russian.size(), english.size());
  for (std::size_t k = 0; k < english.size(); ++k) {
    EXPECT_FALSE(russian[k].empty()) << k;
    EXPECT_FALSE(english[k].empty()) << k;
    for (char c : english[k]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << english[k];
  }
  EXPECT_EQ(" p-value: ", EnglishChiSquareTexts.pValueHead);
}

class Explanation : public testing::Test {
 protected:
  void TearDown() override { setLanguage(Language::Russian); }
};

// The verdict at 0.05 turns where HiQuard passes 27.587, in both languages, and the line
// after it says what that verdict means and nothing of the other; the p-value line
// follows the same HiQuard.
TEST_F(Explanation, VerdictOnBothSidesOf27587) {
  const struct {
    std::int64_t num, den;
    bool rejected;
  } cases[] = {{0, 1, false},         {27586, 1000, false}, {275869, 10000, false},
               {275871, 10000, true}, {27588, 1000, true},  {3800, 1, true}};
  const ChiSquareSample X = oneToTwoHundred();
  const NormalIntervals t = buildNormalIntervals(X);
  for (Language language : {Language::Russian, Language::English}) {
    setLanguage(language);
    const ChiSquareTexts& texts = chiSquareTexts();
    for (const auto& c : cases) {
      const Real6 HiQuard = extendedToReal6(Extended::ratio(c.num, c.den));
      const std::vector<std::string> lines = explanationLines(X, t, HiQuard);
      EXPECT_EQ(std::string(c.rejected ? texts.rejectedHead : texts.notRejectedHead) + "27.587.",
                lines[4])
          << c.num << "/" << c.den;
      EXPECT_EQ(c.rejected ? texts.rejectedMeaning : texts.notRejectedMeaning, lines[5]);
      for (const std::string& line : lines)
        EXPECT_NE(c.rejected ? texts.notRejectedMeaning : texts.rejectedMeaning, line);
      EXPECT_EQ(std::string(texts.pValueHead) +
                    pValueText(chiSquareUpperTail17(real6ToExtended(HiQuard))),
                lines[3]);
    }
  }
}

TEST_F(Explanation, EnglishBlockForTheDemoSample) {
  setLanguage(Language::English);
  // HiQuard of gen_normal's SEED 0, 200 values, mean 10, deviation 2; the counts' lines
  // are judged in explanation_test.cc.
  const std::vector<std::string> expected = {
      "",
      " Degrees of freedom: 17 = 20 intervals - 1 - 2 parameters estimated (Xcp and S)",
      " Critical values at the significance levels 0.10, 0.05, 0.01: 24.769, 27.587, 33.409",
      " p-value: 0.09928",
      " At the 0.05 significance level the normal distribution is not rejected: HiQuard <= 27.587.",
      " This is a goodness-of-fit test, not a proof that the distribution is normal.",
      " Expected counts at the two-decimal Za, 200 x P(Za[i-1] <= Z < Za[i]):",
      "",
      "",
      " They are not all 10, so the real significance level of the test at 0.05 is above 5 %.",
      " Only the first 200 values of the file h3 are tested."};
  const ChiSquareSample X = oneToTwoHundred();
  std::vector<std::string> lines = explanationLines(
      X, buildNormalIntervals(X), extendedToReal6(*parseReal("2.47999999999884E+0001")));
  ASSERT_EQ(expected.size(), lines.size());
  for (std::size_t k : {7u, 8u}) {
    EXPECT_EQ(70u, lines[k].size());
    lines[k].clear();
  }
  EXPECT_EQ(expected, lines);
}

TEST_F(ChiSquareReport, ExplanationWritesItsLinesWithLineEnds) {
  const ChiSquareSample X = oneToTwoHundred();
  const NormalIntervals t = buildNormalIntervals(X);
  writeExplanation(X, t, extendedToReal6(Extended(40)));
  std::string expected;
  for (const std::string& line : explanationLines(X, t, extendedToReal6(Extended(40))))
    expected += line + "\r\n";
  EXPECT_EQ(expected, written());
  // " p-значение: 0.001294" in code page 866, and the Russian verdict: rejected.
  EXPECT_NE(std::string::npos, expected.find(" p-\xA7\xAD\xA0\xE7\xA5\xAD\xA8\xA5: 0.001294\r\n"));
  EXPECT_NE(std::string::npos, expected.find(RussianChiSquareTexts.rejectedHead));
}

TEST_F(ChiSquareReport, MutedExplanationWritesNothing) {
  setIoError(IoReadPastEnd, "test");
  const ChiSquareSample X = oneToTwoHundred();
  writeExplanation(X, buildNormalIntervals(X), extendedToReal6(Extended(40)));
  EXPECT_EQ("", written());
}

}  // namespace
}  // namespace samples
