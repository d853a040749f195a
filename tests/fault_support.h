// What the fault-injection tests share beyond the histogram texts: the expected texts of
// the runs they disturb (written out from the dialogues, not taken from a run), sample-file
// bytes, and running a program behind another command through fault_exec.
#ifndef TESTS_FAULT_SUPPORT_H_
#define TESTS_FAULT_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/generator_texts.h"
#include "tests/support/histogram_texts.h"
#include "tests/support/process.h"

namespace samples_test::fault {

// The line a muted run leaves on standard error.
inline std::string mutedLine(const std::string& program, const std::string& why, int code) {
  return program + ": " + why + " (error " + std::to_string(code) + ")\n";
}

// gen_uniform01 with SEED 0 and V1 = 3: the dialogue, the listing, the file "h".
inline std::string uniform01Dialogue() { return wholeDialogue(Uniform01); }
inline const std::string Uniform01Listing =
    " 2.32830643653870E-0010 1.60816125571728E-0005 1.10740892589092E-0001";
inline const std::string Uniform01File =
    bytes({0x61, 0, 0, 0, 0, 0, 0x71, 0, 0, 0, 0xE7, 0x06, 0x7D, 0, 0, 0x1F, 0xCC, 0x62});

// The four histogram builds: the captions and the too-large message differ in hist_h2.
struct HistogramBuildTexts {
  std::string program, file;
  Captions captions;
  std::string tooLarge;
};
inline std::vector<HistogramBuildTexts> histogramBuilds() {
  return {{"hist_h3", "h3", Mixed, TooLarge},
          {"hist_h", "h", Mixed, TooLarge},
          {"hist_h1", "h1", Mixed, TooLarge},
          {"hist_h2", "h2", Cyrillic, TooLargeH2}};
}

// `command` with a program of the suite after it, started as runProgram would start it
// (behind the launcher, if one is set).
inline std::vector<std::string> withProgram(std::vector<std::string> command,
                                            const std::string& program) {
  for (std::string& word : programCommand(program)) command.push_back(word);
  return command;
}

// Runs `command` (its last words the program) through fault_exec.
inline RunResult runBehind(const std::vector<std::string>& command, std::string_view input,
                           RunOptions options) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : "\x1f") + word;
  options.env.emplace_back("FAULT_ARGV", line);
  return runProgram("fault_exec", input, options);
}

}  // namespace samples_test::fault

#endif  // TESTS_FAULT_SUPPORT_H_
