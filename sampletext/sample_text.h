// sample_text: sample files as text, for the tools a student already has (R's scan(),
// NumPy's loadtxt, a spreadsheet), and text as a sample file, so that measurements of
// one's own can be studied by the histogram and chi-square programs.
//
// A real is printed in the shortest decimal form that the programs' own number reader
// (parseReal, then the store into a Real6) turns back into the same six bytes; its exact
// value is the decimal expansion of the binary number, which always ends. Text becomes
// a file through that same reader and rounding, as a typed answer does: a file is
// written only when every line was good, and then replaces the old one whole.
#ifndef SAMPLETEXT_SAMPLE_TEXT_H_
#define SAMPLETEXT_SAMPLE_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/console.h"
#include "lib/real6.h"

namespace samples {

enum class SampleKind { Reals, Integers };  // "h", "h1", "h2", "h3": Real6; "b": 16-bit

// From the file's own name (the part after the last "/"); nullopt for another name.
std::optional<SampleKind> sampleKindOf(std::string_view path);

// "0.1", "-9999", "1.7014118346e+38": the fewest significant digits that read back to r
// (the nearer candidate when two of that length do); "0" for any r whose exponent byte
// is 0. Plain notation for decimal exponents -5..14, else d.ddde+XX.
std::string shortestDecimal(Real6 r);

// The exact value in plain notation: "0.1000000000000227373675443232059478759765625".
std::string exactDecimal(Real6 r);

// The records of a sample file built from text, one number a line (LF, CR LF or a lone
// CR ends a line). A byte-order mark at the start is skipped, byte 26 (Ctrl-Z) ends the
// text, blank lines and the blanks and tabs around a number are skipped; a text with no
// number is refused. A refused token is shown with its invisible bytes as \xNN.
struct ParsedSample {
  std::string records;  // the file's bytes, when error is empty
  int values = 0;
  int errorLine = 0;  // 1-based line of the first refused line
  std::string error;  // "" when the whole text was good
};
ParsedSample parseSampleText(std::string_view text, SampleKind kind);

// The two runs, through the console and SampleFile, after startProgram. Each ends the run:
// 0; 1 after its own message on standard error (a refused input); or, after a failure of
// the file or the console, that failure's number and its line (stop.h halt).
[[noreturn]] void printSample(const char* path, SampleKind kind, bool exact);
// REQUIRES: input is the run's standard input (program_start.h standardInputBytes)
[[noreturn]] void writeSample(const char* path, SampleKind kind, ByteSource& input);

}  // namespace samples

#endif  // SAMPLETEXT_SAMPLE_TEXT_H_
