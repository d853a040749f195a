/*
 * Turns the command line of a study into a checked StudyOptions, or ends the run with a refusal
 * that names the mistake. readStudyOptions splits off the law and its parameters, hands the
 * remaining words to the shared option reader, which fills a StudyArguments with raw texts, and
 * then converts and cross-checks those texts. The small readers before it return a valid value or
 * do not return at all, so the code after a call has no error path. Files of seeds or values are
 * read near the end, and output paths are judged after them. The StudyOptions members tell the run
 * how many samples there are and which SEED draws each.
 */
#include "study/study_options.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32  // Windows: the bytes as they are, the handle not inherited
#define O_CLOEXEC (_O_BINARY | _O_NOINHERIT)
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "histogram/binning.h"
#include "lib/file_replacement.h"
#include "lib/number_text.h"
#include "lib/text_lines.h"
#include "study/study_values.h"

namespace samples {

namespace {

constexpr const char* Program = "sample_study";

// The command line's texts as given, each nullptr (or false) when its option is not;
// the table below points into one of these, owned by the caller of readCommandLine.
struct StudyArguments {
  const char* size = nullptr;
  const char* seeds = nullptr;
  const char* seedsFile = nullptr;
  bool spaced = false;
  const char* spacedFrom = nullptr;
  const char* key = nullptr;
  const char* samples = nullptr;
  const char* of = nullptr;
  const char* bins = nullptr;
  const char* png = nullptr;
  const char* threads = nullptr;
  const char* values = nullptr;
  const char* valuesFrom = nullptr;
};

// The help texts spell these numbers out: 1..39 (20) at --bins, at most 100 seeds in Description.
// Changing a constant stops the build here until the texts are changed with it.
static_assert(MaxBinCount == 39 && DefaultStudyBins == 20 && MaxTableSeeds == 100,
              "the texts below");

// The entries hold addresses of members of a, so a must stay in place for as long as the table is
// used. An entry with .value takes the next word as its text; --spaced has .flag instead and
// stands alone, which isValuedOption tells from its null .value. Another entry changes the 13 here
// and in readStudyOptions.
std::array<ProgramOption, 13> optionsInto(StudyArguments& a) {
  return {{
      {.name = "--size",
       .valueName = "N",
       .help = "values in each sample, 1..500 (200)",
       .value = &a.size},
      {.name = "--seeds",
       .valueName = "A..B",
       .help = "the seeds A, A+1, ..., B",
       .value = &a.seeds},
      {.name = "--seeds-from",
       .valueName = "FILE",
       .help = "the seeds of FILE, one a line",
       .value = &a.seedsFile},
      {.name = "--spaced",
       .valueName = "",
       .help = "with --seeds A..B: samples of disjoint stretches of one stream",
       .flag = &a.spaced},
      {.name = "--spaced-from",
       .valueName = "SEED",
       .help = "as --spaced, counted from SEED <= A (a range cut in parts)",
       .value = &a.spacedFrom},
      {.name = "--key",
       .valueName = "FILE",
       .help = "the answer key as CSV, one row a seed",
       .value = &a.key},
      {.name = "--samples",
       .valueName = "DIR",
       .help = "each sample file as DIR/SEED/NAME",
       .value = &a.samples},
      {.name = "--of",
       .valueName = "STATISTIC",
       .help = "chart the law of mean, sd, hiquard or p over the seeds",
       .value = &a.of},
      {.name = "--bins",
       .valueName = "K",
       .help = "bars of that chart, 1..39 (20)",
       .value = &a.bins},
      {.name = "--png",
       .valueName = "FILE",
       .help = "that chart into a PNG file, no window",
       .value = &a.png},
      {.name = "--threads",
       .valueName = "N",
       .help = "threads to use, 1..256 (all cores)",
       .value = &a.threads},
      {.name = "--values",
       .valueName = "FILE",
       .help = "with --of: each seed's value into FILE, no chart",
       .value = &a.values},
      {.name = "--values-from",
       .valueName = "FILE",
       .help = "with --of: the chart of FILE's values, no seeds",
       .value = &a.valuesFrom},
  }};
}

constexpr std::string_view Description =
    "Draws, for every seed, exactly the sample that the generator of LAW draws for that\n"
    "SEED and those answers, and computes what the programs compute from it: the\n"
    "summary of the histogram programs (mean, sd, min, max) and, for the normal law\n"
    "with at least 200 values, chisq_normal's Xcp, S and HiQuard of the first 200 and\n"
    "the p-value of HiQuard (chisq_normal --explain).\n"
    "LAW: normal MEAN SD | uniform01 | uniform LOW HIGH | exponential MEAN | discrete\n"
    "Without --key, on a terminal, prints a table (at most 100 seeds); otherwise the\n"
    "key goes to standard output. With --of, shows the histogram of that statistic with\n"
    "the density that theory gives over it.\n"
    "--values writes the statistic of each seed as 8 bytes, a little-endian double, in\n"
    "seed order; --values-from FILE draws the chart of such files put end to end, as of\n"
    "one study over all their seeds.\n"
    "--spaced: SEED A, then the states the source reaches D, 2D, ... draws on, D the draws\n"
    "of one sample (12 a value for the normal law, 1 for the others): each sample a\n"
    "stretch of one stream, none shared, each listed as the SEED that draws it.\n"
    "Consecutive SEEDs without it draw related samples: a warning says so.\n";

ProgramUsage usageOf(std::span<const ProgramOption> options) {
  return {.programName = Program,
          .synopsis = "LAW [PARAMETER...] (--seeds A..B | --seeds-from FILE) [OPTION...]",
          .description = Description,
          .options = options};
}

// Because it does not return, the readers below may dereference an optional right after checking
// it, and lawOf and statisticOf may end without a return statement.
[[noreturn]] void refuse(const std::string& what) { refuseCommandLine(Program, what); }

// Ours, and the one every program's command line has (--lang LANG).
bool isValuedOption(std::span<const ProgramOption> options, std::string_view arg) {
  for (const ProgramOption& o : options)
    if (o.name == arg) return o.value != nullptr;
  // This option is not in our table, yet its value must travel with it: otherwise the LANG word
  // would be collected as the law or as one of its parameters.
  return arg == "--lang";
}

// Both ends belong to the range. The result lies in low..high, so a caller may narrow it to 16
// bits when high fits there.
std::int32_t integerIn(const char* text, std::string_view option, std::int32_t low,
                       std::int32_t high) {
  const std::optional<std::int32_t> v = parseInteger(text);
  if (!v || *v < low || *v > high)
    refuse(std::string(option) + " takes " + std::to_string(low) + ".." + std::to_string(high) +
           ", not \"" + text + "\"");
  return *v;
}

Real6 lawParameter(const char* text) {
  const std::optional<Extended> x = parseReal(text);
  const Extended bound(MaxLawParameter);
  if (!x || abs(*x) > bound)
    refuse(std::string("a law parameter is a number of magnitude at most 1E9, not \"") + text +
           "\"");
  return extendedToReal6(*x);  // as a typed answer is stored
}

const GeneratorProfile& lawOf(std::string_view word) {
  if (const GeneratorProfile* profile = profileOfLaw(word)) return *profile;
  refuse("unknown law \"" + std::string(word) +
         "\" (normal, uniform01, uniform, exponential, discrete)");
}

SeedRange readSeedRange(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos)
    refuse("--seeds takes A..B, not \"" + std::string(text) + "\"");
  const std::optional<std::int32_t> a = parseInteger(text.substr(0, dots));
  const std::optional<std::int32_t> b = parseInteger(text.substr(dots + 2));
  if (!a || !b || *a > *b)
    refuse("--seeds takes A..B, two SEEDs with A <= B, not \"" + std::string(text) + "\"");
  // Counted in 64 bits: -5..-1 gives -1 - (-5) + 1 = 5, while the widest range,
  // -2147483648..2147483647, gives 4294967296, more than 32 bits hold.
  return {.first = *a, .count = std::int64_t{*b} - *a + 1};
}

// Stops once past `limit` bytes: the caller refuses such a file.
bool readWholeFile(const char* path, std::string* text, std::size_t limit = std::string::npos) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buffer, static_cast<std::size_t>(n));
    // Tested after a whole buffer is added, so the text can pass the limit by up to 65536 bytes; a
    // size above the limit is how the caller learns that the file is too big. With the default
    // limit the test is never true.
    if (text->size() > limit) break;
  }
  close(fd);
  return true;
}

// Order and repeats are kept, so the n-th SEED read belongs to the study's n-th sample. Empty
// lines are passed over, but a file with nothing else is refused: the list returned holds at least
// one SEED.
SeedList readSeedFile(const char* path) {
  SeedList list;
  std::string text;
  if (!readWholeFile(path, &text))
    refuse(std::string("--seeds-from: cannot read \"") + path + "\"");
  std::string_view s;
  int line = 0;
  for (TextLines lines(text); lines.next(&s, &line);) {
    if (s.empty()) continue;
    const std::optional<std::int32_t> seed = parseInteger(s);
    if (!seed)
      refuse(std::string("--seeds-from: line ") + std::to_string(line) + " of \"" + path +
             "\" is not a SEED");
    list.seeds.push_back(*seed);
  }
  if (list.seeds.empty()) refuse(std::string("--seeds-from: \"") + path + "\" holds no SEED");
  return list;
}

ValuesFromFiles readValueFile(const char* path) {
  std::string bytes;
  const std::string quoted = std::string("\"") + path + "\"";
  if (!readWholeFile(path, &bytes, static_cast<std::size_t>(MaxChartSeeds) * 8))
    refuse("--values-from: cannot read " + quoted);
  if (bytes.empty() || bytes.size() % 8 != 0)
    refuse("--values-from: " + quoted + " is not a whole number of 8-byte values");
  if (bytes.size() > static_cast<std::size_t>(MaxChartSeeds) * 8)
    refuse("--values-from: " + quoted + " holds more than " + std::to_string(MaxChartSeeds) +
           " values");
  ValuesFromFiles v{decodeStudyValues(bytes)};
  // The comparison is negated because any comparison with NaN is false: testing for "greater than
  // the bound" would let NaN through. Infinities are refused as well. The message counts values
  // from 1.
  for (std::size_t i = 0; i < v.values.size(); ++i)
    if (!(std::fabs(v.values[i]) <= MaxChartValue))  // NaN too
      refuse("--values-from: value " + std::to_string(i + 1) + " of " + quoted +
             " is not a number of magnitude at most 1E18");
  return v;
}

StudyStatistic statisticOf(std::string_view word) {
  for (const StatisticWord& s : StudyStatistics)
    if (s.word == word) return s.statistic;
  refuse("--of takes mean, sd, hiquard or p, not \"" + std::string(word) + "\"");
}

}  // namespace

// For a spaced range this is still B - A + 1: spacing changes which SEED a sample has, not how
// many samples there are.
std::int64_t StudyOptions::count() const {
  if (const auto* range = std::get_if<SeedRange>(&seeds)) return range->count;
  if (const auto* list = std::get_if<SeedList>(&seeds))
    return static_cast<std::int64_t>(list->seeds.size());
  return static_cast<std::int64_t>(std::get<ValuesFromFiles>(seeds).values.size());
}

std::int32_t StudyOptions::seedAt(std::int64_t index) const {
  if (const auto* list = std::get_if<SeedList>(&seeds))
    return list->seeds[static_cast<std::size_t>(index)];
  const SeedRange& range = std::get<SeedRange>(seeds);
  if (!range.spaced) return static_cast<std::int32_t>(range.first + index);  // it fits
  // readStudyOptions has refused a from above A, so the difference is not negative and survives
  // the cast. With A = 5, from = 1 and index = 2 the sample lies 6 samples into the stream; at
  // 2400 draws a sample its SEED is the state 14400 draws after SEED 1.
  const auto samples = static_cast<std::uint64_t>(range.first - range.spaced->from + index);
  return static_cast<std::int32_t>(UniformSource::stateAfter(  // the bit pattern
      static_cast<std::uint32_t>(range.spaced->from), samples * range.spaced->drawsPerSample));
}

// The pointer leads into the seeds variant, so it holds only until seeds is assigned again or the
// options are destroyed.
const std::vector<double>* StudyOptions::chartValues() const {
  const auto* v = std::get_if<ValuesFromFiles>(&seeds);
  return v ? &v->values : nullptr;
}

std::string studyHelp() {
  StudyArguments unused;
  const auto options = optionsInto(unused);
  return helpText(usageOf(options));
}

std::string consecutiveSeedsWarning(const StudyOptions& o) {
  bool consecutive = false;
  if (const auto* list = std::get_if<SeedList>(&o.seeds)) {
    // Widened to 64 bits so that adding 1 to the largest SEED cannot overflow. Sorting brings
    // neighbours together wherever they stand in the file: 7, 3, 8, 3 becomes 3, 3, 7, 8, where 8
    // follows 7. The repeated 3 differs by 0 and does not count.
    std::vector<std::int64_t> seeds(list->seeds.begin(), list->seeds.end());
    std::sort(seeds.begin(), seeds.end());
    for (std::size_t i = 1; i < seeds.size() && !consecutive; ++i)
      consecutive = seeds[i] == seeds[i - 1] + 1;
  } else if (const auto* range = std::get_if<SeedRange>(&o.seeds)) {
    consecutive = !range->spaced && range->count > 1;
  }
  if (!consecutive) return "";
  return "consecutive SEEDs draw shifted copies of one lattice, not independent samples "
         "(the k-th state from SEED + 1 is that from SEED plus 69069^k modulo 2^32: the first "
         "values differ by 0.000016): --spaced draws them from disjoint stretches of one stream";
}

// The stages depend on each other: the words are divided, the option reader fills a, the law and
// the size are settled, and then the spacing, which multiplies figures of both, can be worked out.
// The paths in the result are pointers, not copies, so the texts they point to must outlive it.
StudyOptions readStudyOptions(CommandLine args, int defaultThreads, bool stdoutIsTerminal) {
  StudyArguments a;
  const std::array<ProgramOption, 13> options = optionsInto(a);
  // The law and its parameters come out first, so that a negative parameter is not
  // taken for an option; the rest goes through the programs' one mechanism.
  std::vector<char*> rest = {args.argc > 0 ? args.argv[0] : const_cast<char*>(Program)};
  std::vector<const char*> lawWords;
  for (int i = 1; i < args.argc; ++i) {
    const std::string_view arg = args.argv[i];
    if (isValuedOption(options, arg)) {
      rest.push_back(args.argv[i]);
      // The value moves together with its option, so the -5 of "--spaced-from -5" is not mistaken
      // for a parameter. An option that ends the line without a value is passed on alone.
      if (i + 1 < args.argc) rest.push_back(args.argv[++i]);
    } else if (arg.starts_with("--") || (arg.starts_with("-") && lawWords.empty())) {
      rest.push_back(args.argv[i]);  // an option, or refused as one
    } else {
      // In "normal -5 2" the law word has already made lawWords non-empty, so -5 arrives here.
      // Before a law word, a word with a single dash goes to the option reader instead; one with
      // two dashes goes there in either place.
      lawWords.push_back(args.argv[i]);
    }
  }
  readCommandLine({static_cast<int>(rest.size()), rest.data()}, usageOf(options));

  StudyOptions o;
  if (lawWords.empty()) refuse("the law is missing (normal MEAN SD, uniform01, ...)");
  const GeneratorProfile& profile = lawOf(lawWords[0]);
  o.law.profile = &profile;
  // The law word is itself the first of lawWords, hence the 1 taken off. Equal counts also keep
  // lawWords[k + 1] within bounds in the loop below.
  if (static_cast<int>(lawWords.size()) - 1 != profile.parameterCount)
    refuse("the law " + std::string(profile.lawWord) + " takes " +
           std::to_string(profile.parameterCount) + " parameters, not " +
           std::to_string(lawWords.size() - 1));
  for (int k = 0; k < profile.parameterCount; ++k) o.law.params[k] = lawParameter(lawWords[k + 1]);

  // The size must be final before the block for --seeds, which computes drawsPerSample from it;
  // without --size it stays 200.
  if (a.size) o.size = static_cast<std::int16_t>(integerIn(a.size, "--size", 1, MaxSampleSize));
  if (a.seeds && a.seedsFile) refuse("--seeds and --seeds-from together");
  if (a.valuesFrom) {
    // The chart alone: no seed is computed, so nothing that comes of a seed is asked for.
    if (a.seeds || a.seedsFile) refuse("--values-from with the seeds (its values are the seeds')");
    if (a.key || a.samples || a.values || a.threads)
      refuse(std::string("--values-from with ") + (a.key       ? "--key"
                                                   : a.samples ? "--samples"
                                                   : a.values  ? "--values"
                                                               : "--threads"));
    if (!a.of) refuse("--values-from without --of");
    // The curve is that of samples of N values of the law: both are the values' own.
    if (!a.size) refuse("--values-from without --size (the size of the samples its values are of)");
  } else if (!a.seeds && !a.seedsFile) {
    refuse("the seeds are missing (--seeds A..B or --seeds-from FILE)");
  }
  if (a.spaced || a.spacedFrom) {
    if (!a.seeds)
      refuse(std::string(a.spaced ? "--spaced" : "--spaced-from") + " without --seeds A..B");
    if (a.spaced && a.spacedFrom) refuse("--spaced and --spaced-from together");
  }
  if (a.seeds) {
    SeedRange range = readSeedRange(a.seeds);
    if (a.spaced || a.spacedFrom) {
      // For 200 values of the normal law, at 12 draws a value, drawsPerSample is 2400. Starting
      // from A is the meaning of --spaced; --spaced-from replaces that start below.
      SeedRange::Spacing spacing{
          .from = range.first,
          .drawsPerSample = static_cast<std::uint64_t>(o.size) *
                            static_cast<std::uint64_t>(profile.drawsPerValue)};
      if (a.spacedFrom) {
        const std::optional<std::int32_t> from = parseInteger(a.spacedFrom);
        // A SEED equal to A gives the same samples as --spaced. Cut 1..100 into 1..50 and 51..100,
        // both with --spaced-from 1, and the parts list the same SEEDs as the whole: the second
        // begins 51 - 1 = 50 samples into the stream.
        if (!from || *from > range.first)
          refuse(std::string("--spaced-from takes a SEED at most A, not \"") + a.spacedFrom + "\"");
        spacing.from = *from;
      }
      range.spaced = spacing;
    }
    o.seeds = range;
  }
  o.keyPath = a.key;
  o.samplesDir = a.samples;
  if (a.of) o.of = statisticOf(a.of);
  if (a.bins) {
    if (!a.of) refuse("--bins without --of");
    o.bins = static_cast<std::int16_t>(integerIn(a.bins, "--bins", 1, MaxBinCount));
  }
  if (a.png && !a.of) refuse("--png without --of");
  if (a.values && !a.of) refuse("--values without --of");
  if (a.values && a.png) refuse("--values and --png together (--values draws no chart)");
  o.pngPath = a.png;
  o.valuesPath = a.values;
  o.threads = a.threads ? integerIn(a.threads, "--threads", 1, MaxStudyThreads)
                        : (defaultThreads < 1 ? 1 : defaultThreads);
  if (o.of == StudyStatistic::StdDev && o.size < 2) refuse("--of sd needs --size 2 or more");
  if (o.of == StudyStatistic::Mean && o.size < 2) refuse("--of mean needs --size 2 or more");
  if ((o.of == StudyStatistic::HiQuard || o.of == StudyStatistic::PValue) &&
      !hasChiSquare(o.law, o.size))
    refuse(std::string("--of ") + a.of + " needs the normal law and --size 200 or more");
  // The seeds file is read last: every other mistake is named first.
  if (a.seedsFile) o.seeds = readSeedFile(a.seedsFile);
  if (a.valuesFrom) o.seeds = readValueFile(a.valuesFrom);
  // This limits ranges and seeds files, whose statistics the run holds in memory; readValueFile
  // has already held its values to the same number.
  if (o.of != StudyStatistic::None && o.count() > MaxChartSeeds)
    refuse("--of takes at most " + std::to_string(MaxChartSeeds) + " seeds");
  // Every file the run would write is judged now, before the first seed.
  for (const auto& [path, what] :
       {std::pair{o.keyPath, "the key"}, {o.valuesPath, "the values"}, {o.pngPath, "the picture"}})
    if (path != nullptr)
      if (const std::string why = outputRefusal(path, OutputKind::Output, what); !why.empty())
        refuse(why);
  if (o.samplesDir != nullptr)
    if (const std::string why = directoryRefusal(o.samplesDir, "the samples directory");
        !why.empty())
      refuse(why);
  // Study works out table_ by the same condition, so the two must change together. With --of or
  // --samples more than 100 seeds are accepted, and the run then leaves the table out.
  const bool table = !o.keyPath && stdoutIsTerminal;
  if (table && o.count() > MaxTableSeeds && o.of == StudyStatistic::None && !o.samplesDir)
    refuse("the table on a terminal takes at most " + std::to_string(MaxTableSeeds) +
           " seeds: give --key FILE");
  return o;
}

}  // namespace samples
