#include "histogram/arguments.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "histogram/histogram_run.h"
#include "lib/run_end.h"
#include "lib/sample_file.h"

namespace samples {

namespace {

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

// Why the picture file cannot be written, or "" when it can be tried: a sample file's
// name (in any directory), a sample file under another name (a link, "./h3", a hard
// link), or something that is not a regular file, which would wait or swallow the bytes.
std::string pictureFileRefusal(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  // A picture must never replace one of the sample files.
  if (findSampleFileType(name) != nullptr)
    return std::string("the picture file \"") + path + "\" has the name of a sample file, " +
           "which the picture would replace";
  struct stat picture;
  if (::stat(path, &picture) != 0) return "";  // a new file, or a failure shown after the Enter
  for (const SampleFileType* sample : SampleFileTypes) {
    const std::string sampleName(sample->name);
    struct stat st;
    if (::stat(sampleName.c_str(), &st) == 0 && st.st_dev == picture.st_dev &&
        st.st_ino == picture.st_ino)
      return std::string("the picture file \"") + path + "\" is the sample file \"" + sampleName +
             "\", which the picture would replace";
  }
  if (S_ISDIR(picture.st_mode) || S_ISREG(picture.st_mode)) return "";  // said after the Enter
  return std::string("the picture file \"") + path + "\" is not a regular file (" +
         (S_ISFIFO(picture.st_mode)   ? "a pipe"
          : S_ISSOCK(picture.st_mode) ? "a socket"
                                      : "a device") +
         ")";
}

}  // namespace

void runHistogramCommand(const HistogramBuild& build, CommandLine args) {
  setProgramName(build.programName);  // before the first allocation: its failure names it
  const std::string text = description(build);
  readCommandLine(args, usage(build, text));
  if (options.pictureFile != nullptr) {
    const std::string refusal = pictureFileRefusal(options.pictureFile);
    if (!refusal.empty()) refuseCommandLine(build.programName, refusal);
  }
  runHistogram(build, options);
}

}  // namespace samples
