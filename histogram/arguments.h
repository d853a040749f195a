// The command line of a histogram program. With no arguments it runs as always; the
// options add to that: --png FILE sends the chart to a PNG file instead of a window,
// --help describes the program. Anything else is refused, before any file is touched.
#ifndef HISTOGRAM_ARGUMENTS_H_
#define HISTOGRAM_ARGUMENTS_H_

#include <string>

#include "histogram/builds.h"

namespace samples {

struct HistogramArguments {
  enum class Action { Run, Help, Refuse };
  Action action = Action::Run;
  const char* pictureFile = nullptr;  // --png FILE; points into argv
  std::string refusal;                // Refuse: why, one line without the program's name
};

HistogramArguments parseHistogramArguments(int argc, const char* const* argv);

// The text of --help, with LF line ends.
std::string histogramHelp(const HistogramBuild& build);

// Runs the program as the arguments say: the run itself (it never returns), or the help
// on standard output and 0, or the refusal on standard error and 2.
int runHistogramCommand(const HistogramBuild& build, int argc, const char* const* argv);

}  // namespace samples

#endif  // HISTOGRAM_ARGUMENTS_H_
