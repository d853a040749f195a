/*
 * Joins the shared command-line reader to the histogram run. The build supplies the program name
 * and sample file for the help text, and the option table points into one file-wide options
 * object, which the run receives once the arguments are read. A picture file that is refused as an
 * output ends the program before the run starts.
 */
#include "histogram/arguments.h"

#include <string>

#include "histogram/histogram_run.h"
#include "lib/file_replacement.h"
#include "lib/run_end.h"

namespace samples {

namespace {

// Options below holds the addresses of its members, so it has to outlive every use of that table.
HistogramOptions options;

const ProgramOption Options[] = {
    {.name = "--png",
     .valueName = "FILE",
     .help = "write the chart to FILE as a PNG picture (640 x 400, black and white)\n"
             "                instead of opening a window; no display is needed",
     .value = &options.pictureFile},
    {.name = "--fit",
     .help = "the distribution the file was drawn from, fitted to the sample: each\n"
             "                bin's probability in the table and on the chart, and a legend",
     .flag = &options.fit},
};

std::string description(const HistogramBuild& build) {
  const std::string name(build.file->name);
  return "Reads the sample file \"" + name +
         "\" of the current directory, asks how many of its values to use\n"
         "(V1, at most 500) and how many bins to make (at most 39), prints the table of\n"
         "relative frequencies and, after Enter, shows their bar chart in a window; Enter\n"
         "ends the run.\n"
         "Reads: " +
         name + " (six-byte reals, as the generators write them)\n";
}

ProgramUsage usage(const HistogramBuild& build, const std::string& text) {
  return {.programName = build.programName,
          .synopsis = "[--png FILE] [--fit]",
          .description = text,
          .options = Options};
}

}  // namespace

void runHistogramCommand(const HistogramBuild& build, CommandLine args) {
  setProgramName(build.programName);  // before the first allocation: its failure names it
  const std::string text = description(build);
  readCommandLine(args, usage(build, text));
  // Null without --png: there is then no output file to judge.
  if (options.pictureFile != nullptr) {
    // Judged as every output of the suite is, before the dialogue touches anything.
    const std::string refusal =
        outputRefusal(options.pictureFile, OutputKind::Output, "the picture");
    if (!refusal.empty()) refuseCommandLine(build.programName, refusal);
  }
  // The function is [[noreturn]], so runHistogram has to end the process itself; returning from
  // here would be undefined behaviour.
  runHistogram(build, options);
}

}  // namespace samples
