// One source, four programs: HISTOGRAM_FILE names the build's sample file.
#include "histogram/arguments.h"
#include "histogram/builds.h"

static_assert(samples::isBuildFile(HISTOGRAM_FILE), "HISTOGRAM_FILE: one of h3, h, h1, h2");

int main(int argc, char** argv) {
  return samples::runHistogramCommand(*samples::buildForFile(HISTOGRAM_FILE), argc, argv);
}
