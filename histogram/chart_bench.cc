// How long the chart takes to appear: from the Enter that ends the table to the first
// presented frame, in its steps (labels, detection, opening, layout and drawing,
// present). Run it on a display, e.g. a fresh Xvfb: chart_bench [runs]. Each run is a
// process of its own, as in a histogram program.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "histogram/chart_layout.h"
#include "screen/screen.h"

using namespace samples;

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int oneRun() {
  Real6 relFreq[11];
  for (int i = 1; i <= 10; ++i) relFreq[i] = real6Constant(1, 12);
  relFreq[5] = real6Constant(3, 12);
  const ChartInput input{10, relFreq, relFreq[5],
                         SampleSummary{real6Constant(21, 4), real6Constant(26, 10),
                                       real6Constant(1, 1), real6Constant(10, 1)},
                         VerticalScale::HundredPixels};
  const double t0 = nowMs();
  const ChartLabels labels = buildChartLabels(input);
  const ScreenMode mode = detectScreen();
  const double t1 = nowMs();
  openScreen(mode, "chart_bench");
  if (screenResult() != 0) {
    std::printf("screen error %d\n", screenResult());
    return 1;
  }
  const double t2 = nowMs();
  const ChartLayout layout = computeChartLayout(input, screenMaxX(), screenMaxY());
  drawChart(chartDrawing(input, layout, labels), screenFrame());
  const double t3 = nowMs();
  presentScreen();
  const double t4 = nowMs();
  std::printf("labels+detect %6.1f  open %6.1f  draw %5.2f  present %5.1f  total %6.1f ms\n",
              t1 - t0, t2 - t1, t3 - t2, t4 - t3, t4 - t0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  for (int r = 0; r < runs; ++r) {
    const pid_t pid = fork();
    if (pid == 0) _exit(oneRun());
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
