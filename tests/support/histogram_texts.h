// What the histogram programs write, spelled out from their dialogues for the tests that
// run them: the prompts, the table with its captions, the stop line, and sample files of
// whole numbers.
#ifndef TESTS_SUPPORT_HISTOGRAM_TEXTS_H_
#define TESTS_SUPPORT_HISTOGRAM_TEXTS_H_

#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/bytes.h"

namespace samples_test {

inline std::string stopLine(int code) {
  return "Runtime error " + std::to_string(code) + " at 0000:0000." + CRLF;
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

inline std::string sizePrompt(int records) {
  return cp866("BBEДИTE  OБЪEM BЫБОРКИ, HE БОЛEE ") + std::to_string(records) + "  V1=" + CRLF;
}
// Not ended: the first table line follows on the same screen line.
inline const std::string BinPrompt =
    cp866("BBEДИTE ЧИСЛО PAЗРЯДОВ ГИCTOГPAMMЫ, HO HE БОЛEE    ") + "39   ";
inline const std::string TooLarge = cp866("CЛИШКOM БОЛЬШOЙ OБЪEM");
inline const std::string TooLargeH2 = cp866("CЛИШКOM БОЛЬШOЙ OБЪEM !!");

// The table's captions: Latin look-alikes in three builds, wholly Cyrillic in hist_h2.
struct Captions {
  std::string bound, frequency;
};
inline const Captions Mixed = {cp866("ГPAHИЦА:    "), cp866("ЧACTOTA   ")};
inline const Captions Cyrillic = {cp866("Граница:    "), cp866("Частота   ")};

// One bin of the table: its two bounds and its relative frequency, each as the E-format
// text of width 23.
struct Row {
  std::string low, high, relFreq;
};
inline std::string table(const std::vector<Row>& rows, const Captions& c = Mixed) {
  std::string s;
  for (const Row& r : rows)
    s += c.bound + r.low + "  -   " + r.high + CRLF + std::string(47, ' ') + c.frequency +
         r.relFreq + CRLF;
  return s;
}

inline const std::string Zero = " 0.00000000000000E+0000";
inline const std::string Half = " 5.00000000000000E-0001";
inline const std::string One = " 1.00000000000000E+0000";
inline const std::string Two = " 2.00000000000000E+0000";

// The example: 1, 2, 3, 4 in two bins of width 1.5; the 4 on the last bound counts.
inline std::string exampleTable(const Captions& c = Mixed) {
  return table({{One, " 2.50000000000000E+0000", Half},
                {" 2.50000000000000E+0000", " 4.00000000000000E+0000", Half}},
               c);
}

// After the table and its Enter the chart needs a display; the tests run with none, and a
// build without graphics never finds one.
inline const std::string AfterTable =
    "Graphics error-2  No graphics display found (x11 or wayland)" + CRLF;
constexpr int TableExit = 1;

}  // namespace samples_test

#endif  // TESTS_SUPPORT_HISTOGRAM_TEXTS_H_
