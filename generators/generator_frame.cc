#include "generators/generator_frame.h"

#include <array>
#include <cassert>
#include <string>
#include <type_traits>
#include <variant>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/program_start.h"
#include "lib/sample_file.h"
#include "lib/stop.h"

namespace samples {

namespace {

// A typed size is judged at its full width: above 500 it is refused, 0 or below is an
// empty sample.
std::int16_t acceptedSize(std::int32_t typed) {
  return typed <= 0 ? std::int16_t{0} : static_cast<std::int16_t>(typed);
}

// An input that ended before the answer `label` abandons the dialogue: the sample file
// of an earlier run is left as it was.
void abandonWhenInputEnded(const GeneratorProfile& profile, std::string_view label) {
  if (!consoleInputEnded()) return;
  endAtInputEnd("input ended before the answer for " + std::string(label) + "; \"" +
                std::string(profile.file->name) + "\" was not written");
}

// The one value of a draw, and its form in the listing.
Real6 drawOne(const RealDraw& law, UniformSource& source, const Real6* params) {
  return law.draw(source, params);
}
std::int16_t drawOne(const IntegerDraw& law, UniformSource& source, const Real6*) {
  return law.draw(source);
}
void listOne(Real6 x) { writeReal(real6ToExtended(x), 23); }
void listOne(std::int16_t x) {
  writeInteger(x);
  writeText("   ");
}

// For one kind of draw: the V1 values drawn and written to the sample file one by one,
// then listed.
template <typename Law>
void drawAndList(const GeneratorProfile& profile, const Law& law, UniformSource& source,
                 const Real6* params, std::int16_t V1, SampleFile& file) {
  using Value = decltype(drawOne(law, source, params));
  assert(profile.file->record ==
         (std::is_same_v<Value, Real6> ? RecordKind::Real6 : RecordKind::Integer16));
  std::array<Value, MaxSampleSize + 1> x{};  // x[0] unused: samples are indexed from 1
  // 5.
  for (std::int16_t i = 1; i <= V1; ++i) {
    x[i] = drawOne(law, source, params);
    file.writeRecord(x[i]);
  }
  // 6.
  if (profile.lineEndBeforeListing) {
    endLine();
    flushOutput();
  }
  for (std::int16_t i = 1; i <= V1; ++i) {
    listOne(x[i]);
    flushOutput();
  }
  if (profile.lineEndAfterListing) {
    endLine();
    flushOutput();
  }
}

}  // namespace

void runGenerator(const GeneratorProfile& profile, CommandLine args) {
  readCommandLine(args, {.programName = profile.programName, .description = profile.description});
  startProgram(profile.programName);

  Real6 params[MaxLawParameters] = {};

  // 1.
  const GeneratorTexts& texts = generatorTexts(profile);
  writeText(texts.seedPrompt);
  endLine();
  flushOutput();
  const std::int32_t SEED = readInteger();
  abandonWhenInputEnded(profile, "SEED");
  UniformSource source(SEED);

  // 2.
  std::int32_t typed;
  for (;;) {
    writeText(texts.sizePromptHead);
    writeInteger(MaxSampleSize);
    writeText(texts.sizePromptTail);
    endLine();
    flushOutput();
    typed = readInteger();
    abandonWhenInputEnded(profile, "V1");
    if (typed <= MaxSampleSize) break;
    writeText(texts.tooLargeText);
    flushOutput();
  }
  const std::int16_t V1 = acceptedSize(typed);

  // 3.
  for (int k = 0; k < profile.parameterCount; ++k) {
    writeText(texts.parameterPrompts[k]);
    endLine();
    flushOutput();
    const Extended typedParameter = readReal();
    abandonWhenInputEnded(profile, profile.parameterNames[k]);
    params[k] = extendedToReal6(typedParameter);
  }

  // 4. A failed dialogue must not cost the user the sample file of an earlier run.
  if (ioErrorCode != 0) halt(firstIoError());

  // 5, 6.
  SampleFile file;
  file.bind(*profile.file);
  file.create();
  std::visit([&](const auto& law) { drawAndList(profile, law, source, params, V1, file); },
             profile.draw);

  // 7.
  skipLine();
  file.close();
  skipLine();
  halt(0);
}

}  // namespace samples
