// One source, four programs: HISTOGRAM_FILE names the build's sample file.
#include "histogram/builds.h"
#include "histogram/histogram_run.h"

static_assert(samples::isBuildFile(HISTOGRAM_FILE), "HISTOGRAM_FILE: one of h3, h, h1, h2");

int main(int argc, char** argv) {
  samples::runHistogram(*samples::buildForFile(HISTOGRAM_FILE), {argc, argv});
}
