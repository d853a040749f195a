#include "generators/generator_frame.h"

#include <array>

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

}  // namespace

void runGenerator(const GeneratorProfile& profile, CommandLine args) {
  readCommandLine(args, {.programName = profile.programName, .description = profile.description});
  startProgram(profile.programName);

  // x[0] unused: samples are indexed from 1.
  std::array<Real6, MaxSampleSize + 1> x{};
  std::array<std::int16_t, MaxSampleSize + 1> xi{};
  Real6 params[MaxLawParameters] = {};

  writeText(profile.seedPrompt);  // step 1
  endLine();
  flushOutput();
  const std::int32_t SEED = readInteger();  // step 2
  UniformSource source(SEED);

  std::int32_t typed;  // step 3
  for (;;) {
    writeText(profile.sizePromptHead);
    writeInteger(MaxSampleSize);
    writeText(profile.sizePromptTail);
    endLine();
    flushOutput();
    typed = readInteger();
    if (typed <= MaxSampleSize) break;
    writeText(profile.tooLargeText);  // the next prompt follows on the same line
    flushOutput();
  }
  const std::int16_t V1 = acceptedSize(typed);

  for (int k = 0; k < profile.parameterCount; ++k) {  // step 4
    writeText(profile.parameterPrompts[k]);
    endLine();
    flushOutput();
    params[k] = extendedToReal6(readReal());
  }

  // A failed dialogue must not cost the user the sample file of an earlier run.
  if (ioErrorCode != 0) halt(0);

  SampleFile file;  // step 5
  file.bind(profile.fileName);
  const bool integers = profile.recordKind == RecordKind::Int16;
  file.create(integers ? 2 : 6);

  for (std::int16_t i = 1; i <= V1; ++i) {  // step 6
    if (integers) {
      xi[i] = profile.drawInteger(source);
      const auto bits = static_cast<std::uint16_t>(xi[i]);
      const std::uint8_t record[2] = {static_cast<std::uint8_t>(bits & 0xFF),
                                      static_cast<std::uint8_t>(bits >> 8)};
      file.writeRecord(record);
    } else {
      x[i] = profile.drawReal(source, params);
      file.writeRecord(x[i].bytes.data());
    }
  }

  if (profile.lineEndBeforeListing) {  // step 7
    endLine();
    flushOutput();
  }
  for (std::int16_t i = 1; i <= V1; ++i) {  // step 8
    if (profile.listingForm == ListingForm::E23) {
      writeReal(real6ToExtended(x[i]), 23);
    } else {
      writeInteger(xi[i]);
      writeText("   ");
    }
    flushOutput();
  }
  if (profile.lineEndAfterListing) {  // step 9
    endLine();
    flushOutput();
  }

  skipLine();     // step 10: the rest of the last answer's line
  file.close();   // step 11
  skipLine();     // step 12: the wait for Enter
  halt(0);        // step 13
}

}  // namespace samples
