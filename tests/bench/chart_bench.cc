// How long the chart takes, in its steps: before the Enter that ends the table, the
// labels and detection (starting the video subsystem), the opening (the hidden window and
// its surface), the layout and drawing, and the copy into the hidden window; after it,
// showing the window, which is the Enter-to-first-frame time as the program sees it
// (first_frame_watch in tests/bench measures it from outside). Run it on a display, e.g.
// a fresh Xvfb: chart_bench [runs]. Each run is a process of its own, as in a histogram
// program.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "histogram/chart_layout.h"
#include "screen/screen.h"

using namespace samples;

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int Steps = 5;
const char* const StepNames[Steps] = {"labels+detect", "open hidden", "draw", "fill",
                                      "Enter->shown"};

// The step times of one run, written to fd.
int oneRun(int fd) {
  Real6 relFreq[11];
  for (int i = 1; i <= 10; ++i) relFreq[i] = real6Constant(1, 12);
  relFreq[5] = real6Constant(3, 12);
  const ChartInput input{.K = 10,
                         .RelFreq = relFreq,
                         .MaxRelFreq = relFreq[5],
                         .summary = SampleSummary{real6Constant(21, 4), real6Constant(26, 10),
                                                  real6Constant(1, 1), real6Constant(10, 1)},
                         .scale = VerticalScale::HundredPixels};
  double t[Steps + 1];
  t[0] = nowMs();
  const ChartLabels labels = buildChartLabels(input);
  const ScreenMode mode = detectScreen();
  t[1] = nowMs();
  openScreen(mode, "chart_bench");
  if (screenResult() != 0) {
    std::printf("screen error %d\n", screenResult());
    return 1;
  }
  t[2] = nowMs();
  renderChart(input, labels, screenFrame());
  t[3] = nowMs();
  presentScreen();
  t[4] = nowMs();
  // The Enter: the window appears with the frame already in it.
  showScreen();
  t[5] = nowMs();
  double d[Steps];
  for (int s = 0; s < Steps; ++s) d[s] = t[s + 1] - t[s];
  return write(fd, d, sizeof d) == static_cast<ssize_t>(sizeof d) ? 0 : 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  std::vector<double> times[Steps];
  for (int r = 0; r < runs; ++r) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) _exit(oneRun(fds[1]));
    close(fds[1]);
    double d[Steps];
    const bool got = read(fds[0], d, sizeof d) == static_cast<ssize_t>(sizeof d);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    for (int s = 0; s < Steps; ++s) {
      times[s].push_back(d[s]);
      std::printf("%s %6.2f  ", StepNames[s], d[s]);
    }
    std::printf("ms\n");
  }
  std::printf("median: ");
  for (int s = 0; s < Steps; ++s) std::printf("%s %.2f  ", StepNames[s], median(times[s]));
  std::printf("ms (%d runs)\n", runs);
  return 0;
}
