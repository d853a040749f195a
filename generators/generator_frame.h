// The frame shared by the five generators: the SEED, sample-size and law-parameter
// dialogue, the sample file written value by value, the listing, and the final wait.
// Each program is runGenerator of its own constant profile.
//
// A dialogue that failed (a typed answer that is not a number, a console that cannot
// be written) leaves the sample file of an earlier run as it was: the file is neither
// created nor cut, and the run ends with its diagnostic (stop.h).
#ifndef GENERATORS_GENERATOR_FRAME_H_
#define GENERATORS_GENERATOR_FRAME_H_

#include <cstdint>
#include <string_view>

#include "generators/uniform_source.h"
#include "lib/command_line.h"
#include "lib/real6.h"
#include "lib/sample_file.h"

namespace samples {

enum class RecordKind { Real6, Int16 };         // record size 6 or 2
enum class ListingForm { E23, IntegerSpaced };  // writeReal(x, 23); writeInteger(x, 0) + "   "

// One law parameter: its prompt, and where the draw finds it (params[0], params[1]).
constexpr int MaxLawParameters = 2;

using RealDraw = Real6 (*)(UniformSource& source, const Real6* params);
using IntegerDraw = std::int16_t (*)(UniformSource& source);

struct GeneratorProfile {
  const char* programName;
  std::string_view seedPrompt;      // 45 bytes
  std::string_view sizePromptHead;  // before "500"
  std::string_view sizePromptTail;  // after "500"
  std::string_view tooLargeText;    // 21 bytes
  int parameterCount;
  std::string_view parameterPrompts[MaxLawParameters];
  const char* fileName;
  RecordKind recordKind;
  ListingForm listingForm;
  bool lineEndBeforeListing;
  bool lineEndAfterListing;
  RealDraw drawReal;        // for RecordKind::Real6
  IntegerDraw drawInteger;  // for RecordKind::Int16
  std::string_view description;  // for --help: the law, the dialogue, the file
};

// Runs the whole program; ends the process (exit code 0 after a normal run).
// args: the command line (command_line.h); with no arguments the dialogue runs.
[[noreturn]] void runGenerator(const GeneratorProfile& profile, CommandLine args);

}  // namespace samples

#endif  // GENERATORS_GENERATOR_FRAME_H_
