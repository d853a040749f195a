#include "generators/generator_frame.h"

#include <array>
#include <string>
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
                profile.fileName + "\" was not written");
}

}  // namespace

void runGenerator(const GeneratorProfile& profile, CommandLine args) {
  readCommandLine(args, {.programName = profile.programName, .description = profile.description});
  startProgram(profile.programName);

  // x[0] unused: samples are indexed from 1.
  std::array<Real6, MaxSampleSize + 1> x{};
  std::array<std::int16_t, MaxSampleSize + 1> xi{};
  Real6 params[MaxLawParameters] = {};

  // 1.
  writeText(inRunLanguage(profile.seedPrompt, profile.englishTexts));
  endLine();
  flushOutput();
  const std::int32_t SEED = readInteger();
  abandonWhenInputEnded(profile, "SEED");
  UniformSource source(SEED);

  // 2.
  std::int32_t typed;
  for (;;) {
    writeText(inRunLanguage(profile.sizePromptHead, profile.englishTexts));
    writeInteger(MaxSampleSize);
    writeText(inRunLanguage(profile.sizePromptTail, profile.englishTexts));
    endLine();
    flushOutput();
    typed = readInteger();
    abandonWhenInputEnded(profile, "V1");
    if (typed <= MaxSampleSize) break;
    writeText(inRunLanguage(profile.tooLargeText, profile.englishTexts));
    flushOutput();
  }
  const std::int16_t V1 = acceptedSize(typed);

  // 3.
  for (int k = 0; k < profile.parameterCount; ++k) {
    writeText(inRunLanguage(profile.parameterPrompts[k], profile.englishTexts));
    endLine();
    flushOutput();
    const Extended typedParameter = readReal();
    abandonWhenInputEnded(profile, profile.parameterNames[k]);
    params[k] = extendedToReal6(typedParameter);
  }

  // 4. A failed dialogue must not cost the user the sample file of an earlier run.
  if (ioErrorCode != 0) halt(firstIoError());

  // 5.
  const RealDraw* const real = std::get_if<RealDraw>(&profile.draw);
  const IntegerDraw* const integer = std::get_if<IntegerDraw>(&profile.draw);
  SampleFile file;
  file.bind(profile.fileName);
  file.create(real != nullptr ? 6 : 2);
  for (std::int16_t i = 1; i <= V1; ++i) {
    if (real != nullptr) {
      x[i] = real->draw(source, params);
      file.writeRecord(x[i].bytes.data());
    } else {
      xi[i] = integer->draw(source);
      const auto bits = static_cast<std::uint16_t>(xi[i]);
      const std::uint8_t record[2] = {static_cast<std::uint8_t>(bits & 0xFF),
                                      static_cast<std::uint8_t>(bits >> 8)};
      file.writeRecord(record);
    }
  }

  // 6.
  if (profile.lineEndBeforeListing) {
    endLine();
    flushOutput();
  }
  for (std::int16_t i = 1; i <= V1; ++i) {
    if (real != nullptr) {
      writeReal(real6ToExtended(x[i]), 23);
    } else {
      writeInteger(xi[i]);
      writeText("   ");
    }
    flushOutput();
  }
  if (profile.lineEndAfterListing) {
    endLine();
    flushOutput();
  }

  // 7.
  skipLine();
  file.close();
  skipLine();
  halt(0);
}

}  // namespace samples
