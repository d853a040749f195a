// One source, four programs: HISTOGRAM_FILE names the build's sample file.
#include "histogram/arguments.h"
#include "histogram/builds.h"

int main(int argc, char** argv) {
  samples::runHistogramCommand(samples::buildForFile(HISTOGRAM_FILE), {argc, argv});
}
