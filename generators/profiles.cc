#include "generators/profiles.h"

#include <cmath>

#include "generators/draws.h"

// The texts are code page 866. They mix Latin capitals with the Cyrillic letters they
// look like, and the variants differ from program to program in which letters are
// Latin: each comment gives the readable form, the Latin letters of a mixed word and the
// byte count.

namespace samples {

namespace {

using namespace std::string_view_literals;

// "BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA        SEED=" (45): "TE" Latin, "Ч" then Cyrillic "Е",
// last letter of the word Latin
constexpr auto SeedPrompt =
    "BBE\x84\x88"
    "TE \x87\x8D"
    "A\x97\x85"
    "H\x88"
    "E \x81\x80\x87\x9B"
    " \x83"
    "EHEPATOPA        SEED="sv;
// "BBEДИTE ЗНAЧEHИЕ БАЗЫ ГEHEPATOPA        SEED=" (45): Latin "E" after "Ч", Cyrillic last "Е"
constexpr auto SeedPromptExponential =
    "BBE\x84\x88"
    "TE \x87\x8D"
    "A\x97"
    "EH\x88\x85"
    " \x81\x80\x87\x9B"
    " \x83"
    "EHEPATOPA        SEED="sv;
// "BBEДИТЕ ЗНAЧEHИE БАЗЫ ГEHEPATOPA        SEED=" (45): Cyrillic "ТЕ", both "E" Latin
constexpr auto SeedPromptDiscrete =
    "BBE\x84\x88\x92\x85"
    " \x87\x8D"
    "A\x97"
    "EH\x88"
    "E \x81\x80\x87\x9B"
    " \x83"
    "EHEPATOPA        SEED="sv;

// "BBEВЕTE OБЪEM BЫБОРКИ, HE БОЛEE " (32): Cyrillic "ВЕ" in place of "ДИ"
constexpr auto SizeHeadBE =
    "BBE\x82\x85"
    "TE O\x81\x9A"
    "EM B\x9B\x81\x8E\x90\x8A\x88"
    ", HE \x81\x8E\x8B"
    "EE "sv;
// "BBEДИTE OБЪEM BЫБОРКИ, HE БОЛEE " (32)
constexpr auto SizeHead =
    "BBE\x84\x88"
    "TE O\x81\x9A"
    "EM B\x9B\x81\x8E\x90\x8A\x88"
    ", HE \x81\x8E\x8B"
    "EE "sv;
// "BBEДИTE OБЪEM BЫБOPKИ, HE БОЛЕE " (32): Latin "OPK", Cyrillic first "Е" of "БОЛЕE"
constexpr auto SizeHeadExponential =
    "BBE\x84\x88"
    "TE O\x81\x9A"
    "EM B\x9B\x81"
    "OPK\x88"
    ", HE \x81\x8E\x8B\x85"
    "E "sv;
// "BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE " (33): two blanks after the first word
constexpr auto SizeHeadDiscrete =
    "BBE\x84\x88"
    "TE  O\x81\x9A"
    "EM B\x9B\x81\x8E\x90\x8A\x88"
    ", HE \x81\x8E\x8B"
    "EE "sv;

constexpr auto SizeTail = "  V1="sv;              // (5)
constexpr auto SizeTailExponential = "   V1="sv;  // (6)

// "CЛИШКOM БОЛЬШOЙ OБЪEM" (21): Latin "O" in "БОЛЬШOЙ"
constexpr auto TooLarge =
    "C\x8B\x88\x98\x8A"
    "OM \x81\x8E\x8B\x9C\x98"
    "O\x89"
    " O\x81\x9A"
    "EM"sv;
// "CЛИШКOM БОЛЬШОЙ OБЪEM" (21): all-Cyrillic "БОЛЬШОЙ"
constexpr auto TooLargeExponential =
    "C\x8B\x88\x98\x8A"
    "OM \x81\x8E\x8B\x9C\x98\x8E\x89"
    " O\x81\x9A"
    "EM"sv;

// "BBEДИTE  HИЖНЮЮ ГPAHИЦУ PACПPEДEЛЕHИЯ  LowLimit=   " (51)
constexpr auto LowLimitPrompt =
    "BBE\x84\x88"
    "TE  H\x88\x86\x8D\x9E\x9E"
    " \x83"
    "PAH\x88\x96\x93"
    " PAC\x8F"
    "PE\x84"
    "E\x8B\x85"
    "H\x88\x9F"
    "  LowLimit=   "sv;
// "BBEДИTE  BEPXHЮЮ ГPAHИЦУ PACПPEДEЛЕHИЯ  HighLimit=   " (53)
constexpr auto HighLimitPrompt =
    "BBE\x84\x88"
    "TE  BEPXH\x9E\x9E"
    " \x83"
    "PAH\x88\x96\x93"
    " PAC\x8F"
    "PE\x84"
    "E\x8B\x85"
    "H\x88\x9F"
    "  HighLimit=   "sv;
// "BBEДИTE MATEM. OЖИДАНИЕ ДЛЯ ЭКCПOHEHЦИАЛЬНОГО ЗAKOHA  " (54)
constexpr auto ExponentialMeanPrompt =
    "BBE\x84\x88"
    "TE MATEM. O\x86\x88\x84\x80\x8D\x88\x85"
    " \x84\x8B\x9F"
    " \x9D\x8A"
    "C\x8F"
    "OHEH\x96\x88\x80\x8B\x9C\x8D\x8E\x83\x8E"
    " \x87"
    "AKOHA  "sv;
// "BBEДИTE MATEM. OЖИДАНИЕ ДЛЯ НОРМАЛЬНОГО ЗAKOHA  " (48)
constexpr auto NormalMeanPrompt =
    "BBE\x84\x88"
    "TE MATEM. O\x86\x88\x84\x80\x8D\x88\x85"
    " \x84\x8B\x9F"
    " \x8D\x8E\x90\x8C\x80\x8B\x9C\x8D\x8E\x83\x8E"
    " \x87"
    "AKOHA  "sv;
// "BBEДИTE  CTAHДAPTHOE OTKЛOHEHИE ДЛЯ НОРМАЛЬНОГО ЗAKOHA   " (57)
constexpr auto NormalStdDevPrompt =
    "BBE\x84\x88"
    "TE  CTAH\x84"
    "APTHOE OTK\x8B"
    "OHEH\x88"
    "E \x84\x8B\x9F"
    " \x8D\x8E\x90\x8C\x80\x8B\x9C\x8D\x8E\x83\x8E"
    " \x87"
    "AKOHA   "sv;

// The English forms, plain ASCII, one table a program: the designed texts' variants alike.
constexpr GeneratorTexts EnglishTexts = {
    .seedPrompt = "Enter the seed of the generator        SEED="sv,
    .sizePromptHead = "Enter the sample size, at most "sv,
    .sizePromptTail = "  V1="sv,
    .tooLargeText = "Sample size too large. "sv,
};
constexpr GeneratorTexts withParameters(std::string_view first, std::string_view second = {}) {
  GeneratorTexts texts = EnglishTexts;
  texts.parameterPrompts[0] = first;
  texts.parameterPrompts[1] = second;
  return texts;
}
constexpr GeneratorTexts EnglishUniformTexts =
    withParameters("Enter the lower limit of the distribution  LowLimit=   ",
                   "Enter the upper limit of the distribution  HighLimit=   ");
constexpr GeneratorTexts EnglishExponentialTexts =
    withParameters("Enter the mean of the exponential distribution  ");
constexpr GeneratorTexts EnglishNormalTexts =
    withParameters("Enter the mean of the normal distribution  ",
                   "Enter the standard deviation of the normal distribution   ");

Real6 drawSource(UniformSource& source, const Real6*) { return source.next(); }
Real6 drawUniformLaw(UniformSource& source, const Real6* p) {
  return drawUniform(source, p[0], p[1]);
}
Real6 drawExponentialLaw(UniformSource& source, const Real6* p) {
  return drawExponential(source, p[0]);
}
Real6 drawNormalLaw(UniformSource& source, const Real6* p) {
  return drawNormal(source, p[0], p[1]);
}

// The laws' moments, in double: they only place the study's curves and print a few digits.
// The uniform law's excess kurtosis: E(U - 1/2)^4 = 1/80 over (1/12)^2, less 3.
constexpr double UniformKurtosis = -1.2;
LawMoments uniform01Moments(const Real6*) { return {0.5, std::sqrt(1.0 / 12), UniformKurtosis}; }
LawMoments uniformMoments(const Real6* p) {
  const double low = real6ToDouble(p[0]), high = real6ToDouble(p[1]);
  return {(low + high) / 2, std::fabs(high - low) / std::sqrt(12.0), UniformKurtosis};
}
LawMoments exponentialMoments(const Real6* p) {
  const double mean = real6ToDouble(p[0]);
  return {mean, std::fabs(mean), 6};
}
// A centred sum of twelve uniform values: LawMean and |LawStdDev| exactly, and the uniform
// law's kurtosis over twelve (the fourth cumulant and the variance add).
LawMoments normalMoments(const Real6* p) {
  return {real6ToDouble(p[0]), std::fabs(real6ToDouble(p[1])), UniformKurtosis / 12};
}
// drawDiscrete's law: P(k) for k = 0..4 (its thresholds 0.32, 0.72, 0.93, 0.97 apart).
constexpr double DiscreteLaw[] = {0.32, 0.40, 0.21, 0.04, 0.03};
LawMoments discreteMoments(const Real6*) {
  double mean = 0, m2 = 0, m4 = 0;
  constexpr int Values = static_cast<int>(std::size(DiscreteLaw));
  for (int k = 0; k < Values; ++k) mean += k * DiscreteLaw[k];
  for (int k = 0; k < Values; ++k) {
    const double d = k - mean;
    m2 += DiscreteLaw[k] * d * d;
    m4 += DiscreteLaw[k] * d * d * d * d;
  }
  return {mean, std::sqrt(m2), m4 / (m2 * m2) - 3};
}

// The --help texts: what the dialogue asks (in Russian, code page 866), what is written.
constexpr auto Uniform01Help =
    "Draws a sample from the uniform distribution on (0, 1), the generator's own values,\n"
    "stores it in the sample file \"h\" in the current directory and lists it.\n"
    "Asks for SEED (the same SEED gives the same sample) and the sample size V1 (at most\n"
    "500), then waits for Enter.\n"
    "Writes: h (six-byte reals, no header; an earlier h is replaced)\n"sv;
constexpr auto UniformHelp =
    "Draws a sample from the uniform distribution on [LowLimit, HighLimit], stores it in\n"
    "the sample file \"h1\" in the current directory and lists it.\n"
    "Asks for SEED, the sample size V1 (at most 500), LowLimit and HighLimit, then waits\n"
    "for Enter.\n"
    "Writes: h1 (six-byte reals, no header; an earlier h1 is replaced)\n"sv;
constexpr auto ExponentialHelp =
    "Draws a sample from the exponential distribution with mean LawMean, stores it in the\n"
    "sample file \"h2\" in the current directory and lists it.\n"
    "Asks for SEED, the sample size V1 (at most 500) and LawMean, then waits for Enter.\n"
    "Writes: h2 (six-byte reals, no header; an earlier h2 is replaced)\n"sv;
constexpr auto NormalHelp =
    "Draws an approximately normal sample (a centred sum of twelve uniform values), stores\n"
    "it in the sample file \"h3\" in the current directory and lists it.\n"
    "Asks for SEED, the sample size V1 (at most 500), LawMean and LawStdDev, then waits\n"
    "for Enter.\n"
    "Writes: h3 (six-byte reals, no header; an earlier h3 is replaced)\n"sv;
constexpr auto DiscreteHelp =
    "Draws a sample of the five-point distribution 0, 1, 2, 3, 4 (probabilities 0.32, 0.40,\n"
    "0.21, 0.04, 0.03), stores it in the sample file \"b\" in the current directory and\n"
    "lists it.\n"
    "Asks for SEED and the sample size V1 (at most 500), then waits for Enter.\n"
    "Writes: b (16-bit integers, low byte first, no header; an earlier b is replaced)\n"sv;

}  // namespace

const GeneratorProfile Uniform01Profile = {
    .programName = "gen_uniform01",
    .russian = {.seedPrompt = SeedPrompt,
                .sizePromptHead = SizeHeadBE,
                .sizePromptTail = SizeTail,
                .tooLargeText = TooLarge},
    .english = &EnglishTexts,
    .file = &SampleH,
    .draw = RealDraw{drawSource},
    .lawWord = "uniform01",
    .moments = uniform01Moments,
    .description = Uniform01Help,
};

const GeneratorProfile UniformProfile = {
    .programName = "gen_uniform",
    .russian = {.seedPrompt = SeedPrompt,
                .sizePromptHead = SizeHead,
                .sizePromptTail = SizeTail,
                .tooLargeText = TooLarge,
                .parameterPrompts = {LowLimitPrompt, HighLimitPrompt}},
    .english = &EnglishUniformTexts,
    .parameterCount = 2,
    .parameterNames = {"LowLimit", "HighLimit"},
    .file = &SampleH1,
    .draw = RealDraw{drawUniformLaw},
    .lawWord = "uniform",
    .moments = uniformMoments,
    .description = UniformHelp,
};

const GeneratorProfile ExponentialProfile = {
    .programName = "gen_exponential",
    .russian = {.seedPrompt = SeedPromptExponential,
                .sizePromptHead = SizeHeadExponential,
                .sizePromptTail = SizeTailExponential,
                .tooLargeText = TooLargeExponential,
                .parameterPrompts = {ExponentialMeanPrompt}},
    .english = &EnglishExponentialTexts,
    .parameterCount = 1,
    .parameterNames = {"LawMean"},
    .file = &SampleH2,
    .draw = RealDraw{drawExponentialLaw},
    .lawWord = "exponential",
    .shape = LawShape::Exponential,
    .moments = exponentialMoments,
    .lineEndBeforeListing = true,
    .description = ExponentialHelp,
};

const GeneratorProfile NormalProfile = {
    .programName = "gen_normal",
    .russian = {.seedPrompt = SeedPrompt,
                .sizePromptHead = SizeHeadBE,
                .sizePromptTail = SizeTail,
                .tooLargeText = TooLarge,
                .parameterPrompts = {NormalMeanPrompt, NormalStdDevPrompt}},
    .english = &EnglishNormalTexts,
    .parameterCount = 2,
    .parameterNames = {"LawMean", "LawStdDev"},
    .file = &SampleH3,
    .draw = RealDraw{drawNormalLaw},
    .lawWord = "normal",
    .drawsPerValue = 12,
    .shape = LawShape::Normal,
    .moments = normalMoments,
    .lineEndAfterListing = true,
    .description = NormalHelp,
};

const GeneratorProfile DiscreteProfile = {
    .programName = "gen_discrete",
    .russian = {.seedPrompt = SeedPromptDiscrete,
                .sizePromptHead = SizeHeadDiscrete,
                .sizePromptTail = SizeTail,
                .tooLargeText = TooLarge},
    .english = &EnglishTexts,
    .file = &SampleB,
    .draw = IntegerDraw{drawDiscrete},
    .lawWord = "discrete",
    .shape = LawShape::Discrete,
    .moments = discreteMoments,
    .valueLaw = DiscreteLaw,
    .description = DiscreteHelp,
};

const std::array<const GeneratorProfile*, 5> GeneratorProfiles = {
    &NormalProfile, &Uniform01Profile, &UniformProfile, &ExponentialProfile, &DiscreteProfile};

const GeneratorProfile* profileOfLaw(std::string_view word) {
  for (const GeneratorProfile* p : GeneratorProfiles)
    if (p->lawWord == word) return p;
  return nullptr;
}

}  // namespace samples
