// One source, four programs: HISTOGRAM_FILE names the build's sample file.
#include "histogram/builds.h"
#include "histogram/histogram_run.h"

int main(int argc, char** argv) {
  samples::runHistogram(samples::buildForFile(HISTOGRAM_FILE), {argc, argv});
}
