// The command line of a histogram program, through the one mechanism of every program
// (lib/command_line.h): with no arguments it runs as always; --png FILE sends the chart
// to a PNG file instead of a window; --help and --version describe the program. Anything
// else is refused, before any file is touched.
#ifndef HISTOGRAM_ARGUMENTS_H_
#define HISTOGRAM_ARGUMENTS_H_

#include "histogram/builds.h"
#include "lib/command_line.h"

namespace samples {

// Runs the program as the arguments say: the run itself, or the help or the version on
// standard output and 0, or the refusal on standard error and 2. Never returns.
[[noreturn]] void runHistogramCommand(const HistogramBuild& build, CommandLine args);

}  // namespace samples

#endif  // HISTOGRAM_ARGUMENTS_H_
