// The golden runs: whole-program runs of every program, each in a fresh directory,
// with their answers, any sample files given, and what they leave: standard output,
// standard error and exit code of every step, the files in the directory at the end,
// and for a histogram's chart the picture (chart_frame). The expected bytes are kept in
// tests/golden/expected, one directory per run; `bash tests/golden/regenerate.sh`
// writes them afresh from the native build, for a reviewer to read the diff.
#ifndef TESTS_GOLDEN_GOLDEN_H_
#define TESTS_GOLDEN_GOLDEN_H_

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace samples_test::golden {

struct Step {
  std::string program;
  std::string input;                                     // typed, as through a pipe
  std::vector<std::string> args;                         // the command line
  std::vector<std::pair<std::string, std::string>> env;  // "87" for the start check
};

struct Case {
  std::string name;                                        // also the directory name
  std::vector<std::pair<std::string, std::string>> given;  // files written first
  std::vector<Step> steps;
};

std::vector<Case> cases();

// A test that fails names the run, not its bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What one run leaves, by expected file name: "1.out", "1.err", "1.code" for the first
// step and so on, and "files" with every file of the directory in hexadecimal, one
// record per line.
using Outcome = std::map<std::string, std::string>;
Outcome runCase(const Case& c);

}  // namespace samples_test::golden

#endif  // TESTS_GOLDEN_GOLDEN_H_
