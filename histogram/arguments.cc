#include "histogram/arguments.h"

#include <cstdio>
#include <string_view>

#include "histogram/histogram_run.h"

namespace samples {

HistogramArguments parseHistogramArguments(int argc, const char* const* argv) {
  HistogramArguments a;
  auto refuse = [&a](std::string why) {
    a.action = HistogramArguments::Action::Refuse;
    a.pictureFile = nullptr;
    a.refusal = std::move(why) + " (see --help)";
    return a;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      a.action = HistogramArguments::Action::Help;
    } else if (arg == "--png") {
      if (a.pictureFile != nullptr) return refuse("--png given twice");
      if (i + 1 >= argc || *argv[i + 1] == '\0') return refuse("--png needs a file name");
      a.pictureFile = argv[++i];
    } else {
      return refuse("unknown argument \"" + std::string(arg) + "\"");
    }
  }
  return a;
}

std::string histogramHelp(const HistogramBuild& build) {
  const std::string name = build.programName;
  return "Usage: " + name + " [--png FILE]\n" + "Reads the sample file \"" + build.fileName +
         "\" of the current directory, asks how many of its values to use\n"
         "and how many bins to make, prints the table of relative frequencies and, after\n"
         "Enter, shows their bar chart in a window; Enter ends the run.\n"
         "  --png FILE  write the chart to FILE as a PNG picture (640 x 400, black and\n"
         "              white) instead of opening a window; no display is needed\n"
         "  --help      show this text and end\n";
}

int runHistogramCommand(const HistogramBuild& build, int argc, const char* const* argv) {
  const HistogramArguments a = parseHistogramArguments(argc, argv);
  switch (a.action) {
    case HistogramArguments::Action::Run:
      runHistogram(build, a.pictureFile);
    case HistogramArguments::Action::Help:
      std::fputs(histogramHelp(build).c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case HistogramArguments::Action::Refuse:
      std::fprintf(stderr, "%s: %s\n", build.programName, a.refusal.c_str());
      return 2;
  }
  return 2;
}

}  // namespace samples
