// The command line of sample_study: options only, no dialogue. Everything is judged
// before any file is touched: a bad option, value or range ends the run with one line
// on standard error naming it, and exit code 2.
//
//   sample_study LAW [PARAMETER...] [--size N] (--seeds A..B | --seeds-from FILE)
//                [--key FILE] [--samples DIR] [--of STATISTIC [--bins K] [--png FILE]]
//                [--threads N] [--values FILE]
//   sample_study LAW [PARAMETER...] [--size N] --values-from FILE --of STATISTIC
//                [--bins K] [--png FILE]
//
// The law and its parameters are those of the generators (normal MEAN SD, uniform01,
// uniform LOW HIGH, exponential MEAN, discrete), each parameter read by the programs'
// own number reader and stored as a typed answer is (the nearest Real6). A parameter may
// be negative: the words after the law are its parameters whatever they look like.
#ifndef STUDY_STUDY_OPTIONS_H_
#define STUDY_STUDY_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lib/command_line.h"
#include "study/study_seed.h"

namespace samples {

// Parameters whose magnitude stays within this bound keep every sum, square and
// boundary of every program far inside the Real6 range, so no seed can stop the run.
inline constexpr std::int32_t MaxLawParameter = 1000000000;  // 10^9
inline constexpr int MaxStudyThreads = 256;
// The chart keeps 8 bytes a seed: at most 800 MB.
inline constexpr std::int64_t MaxChartSeeds = 100000000;
// A value of --values-from beyond this keeps the bins' arithmetic and the chart's Real6
// labels in range; every statistic of a study stays far inside it.
inline constexpr double MaxChartValue = 1e18;
// The table a terminal gets in place of the key holds at most this many rows; the chart
// has 1 to MaxBinCount bars, DefaultStudyBins when --bins is not given.
inline constexpr std::int64_t MaxTableSeeds = 100;
inline constexpr std::int16_t DefaultStudyBins = 20;

// The seeds of a study, one of three kinds, so that a spaced list or a key of values
// cannot be written down:
//   a range A..B, its SEEDs consecutive or (--spaced) the samples of one stream;
//   the SEEDs of a file, in its order;
//   no SEED at all, but the values an earlier study wrote for its seeds (--values-from).
struct SeedRange {
  std::int64_t first = 0;  // A
  std::int64_t count = 0;  // B - A + 1
  // Spaced: the range counts samples of one stream from the state `from` (A itself with
  // --spaced), each sample drawsPerSample draws on from the one before; the SEED of
  // sample first + index is the state after (first - from + index) x drawsPerSample
  // draws, the SEED a student types to draw the same sample.
  struct Spacing {
    std::int64_t from = 0;
    std::uint64_t drawsPerSample = 0;
  };
  std::optional<Spacing> spaced;
};
struct SeedList {
  std::vector<std::int32_t> seeds;
};
struct ValuesFromFiles {
  std::vector<double> values;
};
using StudySeeds = std::variant<SeedRange, SeedList, ValuesFromFiles>;

struct StudyOptions {
  StudyLaw law;
  std::int16_t size = 200;
  StudySeeds seeds;
  const char* keyPath = nullptr;
  const char* samplesDir = nullptr;
  StudyStatistic of = StudyStatistic::None;
  std::int16_t bins = DefaultStudyBins;
  const char* pngPath = nullptr;
  int threads = 1;
  // --values: the statistic of each seed into this file in place of the chart.
  const char* valuesPath = nullptr;

  // The seeds there are, or the values with --values-from.
  std::int64_t count() const;
  // The SEED of the study's index-th sample. REQUIRES: a range or a list
  std::int32_t seedAt(std::int64_t index) const;
  // The values of --values-from; nullptr for a study of seeds.
  const std::vector<double>* chartValues() const;
};

// Reads the command line; --help and --version end the run with 0, a refusal with 2.
// defaultThreads: the cores there are. stdoutIsTerminal: where the table would go.
StudyOptions readStudyOptions(CommandLine args, int defaultThreads, bool stdoutIsTerminal);

// The warning before a study of consecutive SEEDs (a range not spaced, or a seeds file
// holding some SEED and SEED + 1), one line on standard error after the program's name;
// "" for none. Their samples are not independent: the k-th state of the source from
// SEED + 1 is that from SEED plus 69069^k modulo 2^32, so the first values of the two
// differ by only 69069 / 2^32, and every later pair by a fixed amount modulo 1.
std::string consecutiveSeedsWarning(const StudyOptions& options);

// The text of --help.
std::string studyHelp();

}  // namespace samples

#endif  // STUDY_STUDY_OPTIONS_H_
