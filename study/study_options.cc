#include "study/study_options.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32  // Windows: the bytes as they are, the handle not inherited
#define O_CLOEXEC (_O_BINARY | _O_NOINHERIT)
#endif

#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "lib/file_replacement.h"
#include "lib/number_text.h"
#include "lib/text_lines.h"
#include "study/study_values.h"

namespace samples {

namespace {

constexpr const char* Program = "sample_study";

const char* sizeText = nullptr;
const char* seedsText = nullptr;
const char* seedsFile = nullptr;
const char* keyText = nullptr;
const char* samplesText = nullptr;
const char* ofText = nullptr;
const char* binsText = nullptr;
const char* pngText = nullptr;
const char* threadsText = nullptr;
const char* valuesText = nullptr;
const char* valuesFromText = nullptr;

constexpr ProgramOption Options[] = {
    {.name = "--size", .valueName = "N", .help = "values in each sample, 1..500 (200)",
     .value = &sizeText},
    {.name = "--seeds", .valueName = "A..B", .help = "the seeds A, A+1, ..., B",
     .value = &seedsText},
    {.name = "--seeds-from", .valueName = "FILE", .help = "the seeds of FILE, one a line",
     .value = &seedsFile},
    {.name = "--key", .valueName = "FILE", .help = "the answer key as CSV, one row a seed",
     .value = &keyText},
    {.name = "--samples", .valueName = "DIR", .help = "each sample file as DIR/SEED/NAME",
     .value = &samplesText},
    {.name = "--of", .valueName = "STATISTIC",
     .help = "chart the law of mean, sd, hiquard or p over the seeds", .value = &ofText},
    {.name = "--bins", .valueName = "K", .help = "bars of that chart, 1..39 (20)",
     .value = &binsText},
    {.name = "--png", .valueName = "FILE", .help = "that chart into a PNG file, no window",
     .value = &pngText},
    {.name = "--threads", .valueName = "N", .help = "threads to use, 1..256 (all cores)",
     .value = &threadsText},
    {.name = "--values", .valueName = "FILE",
     .help = "with --of: each seed's value into FILE, no chart", .value = &valuesText},
    {.name = "--values-from", .valueName = "FILE",
     .help = "with --of: the chart of FILE's values, no seeds", .value = &valuesFromText},
};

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
    "one study over all their seeds.\n";

constexpr ProgramUsage Usage = {
    .programName = Program,
    .synopsis = "LAW [PARAMETER...] (--seeds A..B | --seeds-from FILE) [OPTION...]",
    .description = Description,
    .options = Options,
};

[[noreturn]] void refuse(const std::string& what) { refuseCommandLine(Program, what); }

// Ours, and the one every program's command line has (--lang LANG).
bool isValuedOption(std::string_view arg) {
  for (const ProgramOption& o : Options)
    if (o.name == arg) return true;
  return arg == "--lang";
}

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

StudyLawKind lawOf(std::string_view word) {
  for (int k = 0; k <= static_cast<int>(StudyLawKind::Discrete); ++k)
    if (studyLawInfo(static_cast<StudyLawKind>(k)).word == word)
      return static_cast<StudyLawKind>(k);
  refuse("unknown law \"" + std::string(word) +
         "\" (normal, uniform01, uniform, exponential, discrete)");
}

void readSeedRange(std::string_view text, StudyOptions& o) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) refuse("--seeds takes A..B, not \"" + std::string(text) + "\"");
  const std::optional<std::int32_t> a = parseInteger(text.substr(0, dots));
  const std::optional<std::int32_t> b = parseInteger(text.substr(dots + 2));
  if (!a || !b || *a > *b)
    refuse("--seeds takes A..B, two SEEDs with A <= B, not \"" + std::string(text) + "\"");
  o.first = *a;
  o.count = std::int64_t{*b} - *a + 1;
}

// Stops once past `limit` bytes: the caller refuses such a file.
bool readWholeFile(const char* path, std::string* text,
                   std::size_t limit = std::string::npos) {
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
    if (text->size() > limit) break;
  }
  close(fd);
  return true;
}

void readSeedFile(const char* path, StudyOptions& o) {
  std::string text;
  if (!readWholeFile(path, &text)) refuse(std::string("--seeds-from: cannot read \"") + path + "\"");
  std::string_view s;
  int line = 0;
  for (TextLines lines(text); lines.next(&s, &line);) {
    if (s.empty()) continue;
    const std::optional<std::int32_t> seed = parseInteger(s);
    if (!seed)
      refuse(std::string("--seeds-from: line ") + std::to_string(line) + " of \"" + path +
             "\" is not a SEED");
    o.seedList.push_back(*seed);
  }
  if (o.seedList.empty()) refuse(std::string("--seeds-from: \"") + path + "\" holds no SEED");
  o.fromFile = true;
  o.count = static_cast<std::int64_t>(o.seedList.size());
}

void readValueFile(const char* path, StudyOptions& o) {
  std::string bytes;
  const std::string quoted = std::string("\"") + path + "\"";
  if (!readWholeFile(path, &bytes, static_cast<std::size_t>(MaxChartSeeds) * 8)) refuse("--values-from: cannot read " + quoted);
  if (bytes.empty() || bytes.size() % 8 != 0)
    refuse("--values-from: " + quoted + " is not a whole number of 8-byte values");
  if (bytes.size() > static_cast<std::size_t>(MaxChartSeeds) * 8)
    refuse("--values-from: " + quoted + " holds more than " + std::to_string(MaxChartSeeds) +
           " values");
  o.chartValues = decodeStudyValues(bytes);
  for (std::size_t i = 0; i < o.chartValues.size(); ++i)
    if (!(std::fabs(o.chartValues[i]) <= MaxChartValue))  // NaN too
      refuse("--values-from: value " + std::to_string(i + 1) + " of " + quoted +
             " is not a number of magnitude at most 1E18");
  o.fromValues = true;
  o.count = static_cast<std::int64_t>(o.chartValues.size());
}

StudyStatistic statisticOf(std::string_view word) {
  if (word == "mean") return StudyStatistic::Mean;
  if (word == "sd") return StudyStatistic::StdDev;
  if (word == "hiquard") return StudyStatistic::HiQuard;
  if (word == "p") return StudyStatistic::PValue;
  refuse("--of takes mean, sd, hiquard or p, not \"" + std::string(word) + "\"");
}

}  // namespace

std::string studyHelp() { return helpText(Usage); }

StudyOptions readStudyOptions(CommandLine args, int defaultThreads, bool stdoutIsTerminal) {
  // The law and its parameters come out first, so that a negative parameter is not
  // taken for an option; the rest goes through the programs' one mechanism.
  std::vector<char*> rest = {args.argc > 0 ? args.argv[0] : const_cast<char*>(Program)};
  std::vector<const char*> lawWords;
  for (int i = 1; i < args.argc; ++i) {
    const std::string_view arg = args.argv[i];
    if (isValuedOption(arg)) {
      rest.push_back(args.argv[i]);
      if (i + 1 < args.argc) rest.push_back(args.argv[++i]);
    } else if (arg.starts_with("--") || (arg.starts_with("-") && lawWords.empty())) {
      rest.push_back(args.argv[i]);  // an option, or refused as one
    } else {
      lawWords.push_back(args.argv[i]);
    }
  }
  readCommandLine({static_cast<int>(rest.size()), rest.data()}, Usage);

  StudyOptions o;
  if (lawWords.empty()) refuse("the law is missing (normal MEAN SD, uniform01, ...)");
  o.law.kind = lawOf(lawWords[0]);
  const StudyLawInfo& info = studyLawInfo(o.law.kind);
  if (static_cast<int>(lawWords.size()) - 1 != info.parameterCount)
    refuse("the law " + std::string(info.word) + " takes " +
           std::to_string(info.parameterCount) + " parameters, not " +
           std::to_string(lawWords.size() - 1));
  for (int k = 0; k < info.parameterCount; ++k) o.law.params[k] = lawParameter(lawWords[k + 1]);

  if (sizeText) o.size = static_cast<std::int16_t>(integerIn(sizeText, "--size", 1, MaxSampleSize));
  if (seedsText && seedsFile) refuse("--seeds and --seeds-from together");
  if (valuesFromText) {
    // The chart alone: no seed is computed, so nothing that comes of a seed is asked for.
    if (seedsText || seedsFile) refuse("--values-from with the seeds (its values are the seeds')");
    if (keyText || samplesText || valuesText || threadsText)
      refuse(std::string("--values-from with ") +
             (keyText ? "--key" : samplesText ? "--samples" : valuesText ? "--values" : "--threads"));
    if (!ofText) refuse("--values-from without --of");
  } else if (!seedsText && !seedsFile) {
    refuse("the seeds are missing (--seeds A..B or --seeds-from FILE)");
  }
  if (seedsText) readSeedRange(seedsText, o);
  o.keyPath = keyText;
  o.samplesDir = samplesText;
  if (ofText) o.of = statisticOf(ofText);
  if (binsText) {
    if (!ofText) refuse("--bins without --of");
    o.bins = static_cast<std::int16_t>(integerIn(binsText, "--bins", 1, 39));
  }
  if (pngText && !ofText) refuse("--png without --of");
  if (valuesText && !ofText) refuse("--values without --of");
  if (valuesText && pngText) refuse("--values and --png together (--values draws no chart)");
  o.pngPath = pngText;
  o.valuesPath = valuesText;
  o.threads = threadsText ? integerIn(threadsText, "--threads", 1, MaxStudyThreads)
                          : (defaultThreads < 1 ? 1 : defaultThreads);
  if (o.of == StudyStatistic::StdDev && o.size < 2) refuse("--of sd needs --size 2 or more");
  if (o.of == StudyStatistic::Mean && o.size < 2) refuse("--of mean needs --size 2 or more");
  if ((o.of == StudyStatistic::HiQuard || o.of == StudyStatistic::PValue) &&
      !hasChiSquare(o.law, o.size))
    refuse(std::string("--of ") + ofText + " needs the normal law and --size 200 or more");
  // The seeds file is read last: every other mistake is named first.
  if (seedsFile) readSeedFile(seedsFile, o);
  if (valuesFromText) readValueFile(valuesFromText, o);
  if (o.of != StudyStatistic::None && o.count > MaxChartSeeds)
    refuse("--of takes at most " + std::to_string(MaxChartSeeds) + " seeds");
  // Every file the run would write is judged now, before the first seed.
  for (const auto& [path, what] : {std::pair{o.keyPath, "the key"}, {o.valuesPath, "the values"},
                                   {o.pngPath, "the picture"}})
    if (path != nullptr)
      if (const std::string why = outputRefusal(path, OutputKind::Output, what); !why.empty())
        refuse(why);
  if (o.samplesDir != nullptr)
    if (const std::string why = directoryRefusal(o.samplesDir, "the samples directory");
        !why.empty())
      refuse(why);
  const bool table = !o.keyPath && stdoutIsTerminal;
  if (table && o.count > 100 && o.of == StudyStatistic::None && !o.samplesDir)
    refuse("the table on a terminal takes at most 100 seeds: give --key FILE");
  return o;
}

}  // namespace samples
