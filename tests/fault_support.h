// What the fault-injection tests share: the expected texts of the runs they disturb
// (written out here from the dialogues, not taken from a run), sample-file bytes, and
// running a program behind another command through fault_exec.
#ifndef TESTS_FAULT_SUPPORT_H_
#define TESTS_FAULT_SUPPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"
#include "tests/support/process.h"

namespace samples_test::fault {

inline const std::string CRLF = "\r\n";

inline std::string stopLine(int code) {
  return "Runtime error " + std::to_string(code) + " at 0000:0000." + CRLF;
}

// The line a muted run leaves on standard error.
inline std::string mutedLine(const std::string& program, const std::string& why, int code) {
  return program + ": " + why + " (error " + std::to_string(code) + ")\n";
}

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

inline std::string record(const samples::Real6& r) {
  return std::string(reinterpret_cast<const char*>(r.bytes.data()), 6);
}

// Records 1, 2, ..., n.
inline std::string counting(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += record(samples::extendedToReal6(samples::Extended(i)));
  return s;
}

// gen_uniform01 with SEED 0 and V1 = 3: the dialogue, the listing, the file "h".
inline std::string uniform01Dialogue() {
  return cp866("BBEДИTE ЗНAЧЕHИE БАЗЫ ГEHEPATOPA        SEED=") + CRLF +
         cp866("BBEВЕTE OБЪEM BЫБОРКИ, HE БОЛEE ") + "500" + cp866("  V1=") + CRLF;
}
inline const std::string Uniform01Listing =
    " 2.32830643653870E-0010 1.60816125571728E-0005 1.10740892589092E-0001";
inline const std::string Uniform01File =
    bytes({0x61, 0, 0, 0, 0, 0, 0x71, 0, 0, 0, 0xE7, 0x06, 0x7D, 0, 0, 0x1F, 0xCC, 0x62});

// The histogram dialogue and table; the captions differ in hist_h2.
struct HistogramBuildTexts {
  std::string program, file, boundCaption, frequencyCaption, tooLarge;
};
inline std::vector<HistogramBuildTexts> histogramBuilds() {
  const std::string bound = cp866("ГPAHИЦА:    "), frequency = cp866("ЧACTOTA   ");
  const std::string tooLarge = cp866("CЛИШКOM БОЛЬШOЙ OБЪEM");
  return {{"hist_h3", "h3", bound, frequency, tooLarge},
          {"hist_h", "h", bound, frequency, tooLarge},
          {"hist_h1", "h1", bound, frequency, tooLarge},
          {"hist_h2", "h2", cp866("Граница:    "), cp866("Частота   "), tooLarge + " !!"}};
}

inline std::string sizePrompt(int records) {
  return cp866("BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE ") + std::to_string(records) + "  V1=" + CRLF;
}
inline const std::string BinPrompt =
    cp866("BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    ") + "39   ";

// One bin: its bounds and its relative frequency, each in the E-format of width 23.
struct Bin {
  std::string low, high, relFreq;
};
inline std::string table(const std::vector<Bin>& bins, const HistogramBuildTexts& b) {
  std::string s;
  for (const Bin& bin : bins)
    s += b.boundCaption + bin.low + "  -   " + bin.high + CRLF + std::string(47, ' ') +
         b.frequencyCaption + bin.relFreq + CRLF;
  return s;
}
inline const std::string Zero = " 0.00000000000000E+0000";
inline const std::string Half = " 5.00000000000000E-0001";
inline const std::string One = " 1.00000000000000E+0000";
inline const std::string Two = " 2.00000000000000E+0000";

// The values 1, 2, 3, 4 in two bins.
inline std::string exampleTable(const HistogramBuildTexts& b) {
  return table({{One, " 2.50000000000000E+0000", Half},
                {" 2.50000000000000E+0000", " 4.00000000000000E+0000", Half}},
               b);
}

// After the table and its Enter the chart needs a display; the tests run with none.
#if SAMPLES_GRAPHICS
inline const std::string AfterTable =
    "Graphics error-2  No graphics display found (x11 or wayland)" + CRLF;
constexpr int TableExit = 1;
#else
inline const std::string AfterTable;
constexpr int TableExit = 0;
#endif

// Runs `command` (its last word the program) through fault_exec.
inline RunResult runBehind(const std::vector<std::string>& command, std::string_view input,
                           RunOptions options) {
  std::string line;
  for (const std::string& word : command) line += (line.empty() ? "" : "\x1f") + word;
  options.env.emplace_back("FAULT_ARGV", line);
  return runProgram("fault_exec", input, options);
}

}  // namespace samples_test::fault

#endif  // TESTS_FAULT_SUPPORT_H_
