// The frame shared by the five generators: the SEED, sample-size and law-parameter
// dialogue, the sample file written value by value, the listing, and the final wait.
// Each program is runGenerator of its own constant profile.
//
// A dialogue that failed (a typed answer that is not a number, a console that cannot
// be written) leaves the sample file of an earlier run as it was: the file is neither
// created nor cut, and the run ends with its diagnostic (stop.h). So does an input that
// ends before the last answer: the dialogue is abandoned at once (InputEndedExitCode).
#ifndef GENERATORS_GENERATOR_FRAME_H_
#define GENERATORS_GENERATOR_FRAME_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "generators/uniform_source.h"
#include "lib/command_line.h"
#include "lib/language.h"
#include "lib/real6.h"
#include "lib/sample_file.h"

namespace samples {

constexpr int MaxLawParameters = 2;

// What is drawn, and so how it is stored and listed: one of two kinds, so that a real
// draw listed as integers (or the reverse) cannot be written.
// A real draw: six-byte records, listed as writeReal(x, 23). The law's parameters are
// params[0] and params[1], in the order of their prompts.
struct RealDraw {
  Real6 (*draw)(UniformSource& source, const Real6* params);
};
// An integer draw: two-byte records (the low byte first), listed as writeInteger(x, 0)
// followed by three blanks.
struct IntegerDraw {
  std::int16_t (*draw)(UniformSource& source);
};
using Draw = std::variant<RealDraw, IntegerDraw>;

// What a law is to the study of many samples (sample_study): its mean, standard
// deviation and excess kurtosis (E(X - mean)^4 / sd^4 - 3) for its parameters, and the
// shape that names the law of a sum of its values.
struct LawMoments {
  double mean, sd, kurtosis;
};
enum class LawShape : std::uint8_t { Uniform, Exponential, Normal, Discrete };

// The texts of one dialogue in one language.
struct GeneratorTexts {
  std::string_view seedPrompt;      // 45 bytes in Russian
  std::string_view sizePromptHead;  // before "500"
  std::string_view sizePromptTail;  // after "500"
  std::string_view tooLargeText;    // 21 bytes in Russian
  // The law's parameters' prompts, in the order they are read.
  std::string_view parameterPrompts[MaxLawParameters] = {};
};

struct GeneratorProfile {
  const char* programName;
  GeneratorTexts russian;         // the designed texts
  const GeneratorTexts* english;  // for --lang en (language.h)
  // The law's parameters, each read with its prompt: parameterPrompts[0..parameterCount-1].
  int parameterCount = 0;
  // Their labels, to name the answer that an ended input left out.
  std::string_view parameterNames[MaxLawParameters] = {};
  const SampleFileType* file;  // its record kind that of the draw
  Draw draw;
  // The law for sample_study: the word its command line names it by ("normal"), how many
  // values of the source one drawn value takes, its shape and its moments.
  std::string_view lawWord;
  int drawsPerValue = 1;
  LawShape shape = LawShape::Uniform;
  LawMoments (*moments)(const Real6* params) = nullptr;
  // A law on the values 0, 1, 2, ...: P(k) for each; empty for a law with a density.
  std::span<const double> valueLaw = {};
  bool lineEndBeforeListing = false;
  bool lineEndAfterListing = false;
  std::string_view description;  // for --help: the law, the dialogue, the file
};

// The profile's texts in the run's language.
inline const GeneratorTexts& generatorTexts(const GeneratorProfile& profile) {
  return currentLanguage() == Language::English ? *profile.english : profile.russian;
}

// Runs the whole program and ends the process, in this order:
//   1. The SEED prompt, then SEED read as an integer.
//   2. The size prompt with 500 until the answer is at most 500; a larger one writes
//      the too-large text, the next prompt following on the same line. V1 is the
//      answer, 0 for an answer of 0 or below.
//   3. Each law parameter: its prompt, then a real read and rounded to Real6.
//      Input that ends before any of these answers abandons the dialogue at once
//      (stop.h endAtInputEnd): nothing more is written, the sample file stays.
//   4. A failed dialogue ends the run here, with the failure's number: the sample file
//      of an earlier run stays as it was.
//   5. The sample file created, and V1 values drawn and written one by one.
//   6. The listing: an optional line end, the V1 values each written out at once, an
//      optional line end.
//   7. The rest of the last answer's line skipped, the file closed, the wait for
//      Enter, exit code 0.
// args: the command line (command_line.h); with no arguments the dialogue runs.
[[noreturn]] void runGenerator(const GeneratorProfile& profile, CommandLine args);

}  // namespace samples

#endif  // GENERATORS_GENERATOR_FRAME_H_
