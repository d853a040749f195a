// The chart in a real window: a histogram program under a fresh virtual X server, its
// window found on the screen and read back pixel by pixel from a screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tests/support/xwd_image.h"

namespace samples_test {
namespace {

using samples::Extended;

bool haveTool(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The histogram build under test, and what is typed before its chart: the dialogue and
// the Enter that ends the table.
const std::string ChartProgram = "hist_h";
const std::string TypedBeforeChart = "12\n10\n\n";

// The sample 1..10 with 5 three times: ten bins of one value each, bin 5 with three
// (the tallest, 100 pixels), the others 33 pixels high (bin 10 may hold the maximum
// twice).
std::string sampleH() {
  const int values[] = {1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10};
  std::string bytes;
  for (int v : values) {
    const samples::Real6 r = samples::extendedToReal6(Extended(v));
    bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  }
  return bytes;
}

class ProgramRun {
 public:
  ProgramRun(const std::string& program, const std::string& dir, const std::string& display) {
    // Behind the launcher, if one is set; the words are made before the fork.
    std::vector<std::string> words = programCommand(program);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[1]);
      dup2(fds[0], 0);
      close(fds[0]);
      if (chdir(dir.c_str()) != 0) _exit(126);
      const int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      const int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("WAYLAND_DISPLAY");
      if (display.empty())
        unsetenv("DISPLAY");
      else
        setenv("DISPLAY", display.c_str(), 1);
      signal(SIGPIPE, SIG_DFL);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[0]);
    input_ = fds[1];
  }
  ~ProgramRun() {
    closeInput();
    if (pid_ > 0 && !exited_) waitExit(pid_, 0);
  }
  void type(const std::string& s) {
    if (input_ >= 0) {
      ASSERT_EQ(static_cast<ssize_t>(s.size()), write(input_, s.data(), s.size()));
    }
  }
  void interrupt() {
    if (pid_ > 0) kill(pid_, SIGINT);
  }
  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  std::optional<int> exitCode(int timeoutMs) {
    exited_ = true;
    return pid_ > 0 ? waitExit(pid_, timeoutMs) : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool exited_ = false;
};

struct WindowPlace {
  int x, y;
};

// The 640 x 480 window's top-left corner on the root window.
std::optional<WindowPlace> findChartWindow(const std::string& display) {
  // A line of the tree ends "640x480+X+Y  +X+Y": the second pair is on the root.
  const std::string tree = commandOutput("DISPLAY=" + display + " xwininfo -root -tree");
  const std::size_t at = tree.find(" 640x480+");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t end = tree.find('\n', at);
  std::istringstream rest(tree.substr(at, end == std::string::npos ? end : end - at));
  std::string relative;
  char plus1 = 0, plus2 = 0;
  WindowPlace place{};
  if (!(rest >> relative >> plus1 >> place.x >> plus2 >> place.y) || plus1 != '+' ||
      (plus2 != '+' && plus2 != '-'))
    return std::nullopt;
  if (plus2 == '-') place.y = -place.y;
  return place;
}

std::optional<XwdImage> screenshot(const std::string& display, std::string* error) {
  return readXwd(commandOutput("DISPLAY=" + display + " xwd -root -silent"), error);
}

constexpr std::uint32_t White = 0xFFFFFF;

// hist_h with its sample in a fresh directory, started on a virtual display of its own
// (or none) with the dialogue typed up to the chart.
class ChartRun {
 public:
  explicit ChartRun(bool withDisplay) {
    if (withDisplay) display_.emplace();
    EXPECT_TRUE(dir_.writeFile("h", sampleH()));
    run_.emplace(ChartProgram, dir_.path(), displayName());
    run_->type(TypedBeforeChart);
  }
  std::string displayName() const { return display_ ? display_->name() : ""; }
  ProgramRun& run() { return *run_; }
  std::string out() const { return dir_.readFile("out"); }
  std::string err() const { return dir_.readFile("err"); }

 private:
  std::optional<VirtualDisplay> display_;  // ended after the program
  TempDir dir_;
  std::optional<ProgramRun> run_;
};

// A build without graphics never shows a window.
bool haveXTools() {
  return SAMPLES_GRAPHICS && haveTool("Xvfb") && haveTool("xwd") && haveTool("xwininfo");
}

TEST(ChartWindow, ShowsTheChartAndEndsWithEnter) {
  if (!haveXTools()) GTEST_SKIP() << "no graphics build, or Xvfb, xwd or xwininfo not installed";
  ChartRun chart(true);
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";

  // Up to 10 s for the window and its first frame: the axis's left end turns white.
  std::optional<WindowPlace> place;
  std::optional<XwdImage> shot;
  std::string error;
  for (int attempt = 0; attempt < 100; ++attempt, sleepMs(100)) {
    if (!place) place = findChartWindow(chart.displayName());
    if (!place) continue;
    shot = screenshot(chart.displayName(), &error);
    ASSERT_TRUE(shot) << error;
    if (shot->at(place->x + 44, place->y + 384) == White) break;
  }
  ASSERT_TRUE(place) << "no 640x480 window; output:\n" << chart.out();
  ASSERT_TRUE(shot);
  auto white = [&](int x, int y) { return shot->at(place->x + x, place->y + y) == White; };
  // Axes and frame of the 640 x 480 layout, end points included.
  for (int x = 44; x <= 599; ++x) EXPECT_TRUE(white(x, 384)) << "axis x " << x;
  for (int y = 47; y <= 384; ++y) EXPECT_TRUE(white(44, y)) << "axis y " << y;
  EXPECT_FALSE(white(43, 384));
  EXPECT_FALSE(white(44, 46));
  for (int x = 299; x <= 559; ++x) EXPECT_TRUE(white(x, 7) && white(x, 119)) << x;
  for (int y = 7; y <= 119; ++y) EXPECT_TRUE(white(299, y) && white(559, y)) << y;
  // The bars' sides from the axis up; bar 5 (x 274 to 319) is 100 pixels high.
  for (int i = 1; i <= 10; ++i) {
    const int x1 = 49 + 45 * i, x2 = x1 + 45;
    for (int y = 352; y <= 384; ++y)
      EXPECT_TRUE(white(x1, y) && white(x2, y)) << "bar " << i << " y " << y;
    EXPECT_FALSE(white(x1 + 22, 383)) << "inside bar " << i;
  }
  for (int y = 284; y <= 384; ++y) EXPECT_TRUE(white(274, y) && white(319, y)) << y;
  for (int x = 274; x <= 319; ++x) EXPECT_TRUE(white(x, 284)) << x;
  EXPECT_FALSE(white(296, 283));

  chart.run().type("\n");
  EXPECT_EQ(0, chart.run().exitCode(10000)) << chart.err();
}

// SDL must not take Ctrl-C: the break ends the run with 255 while the chart is shown.
TEST(ChartWindow, KeyboardBreakWhileTheChartIsShown) {
  if (!haveXTools()) GTEST_SKIP() << "no graphics build, or Xvfb, xwd or xwininfo not installed";
  ChartRun chart(true);
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  bool shown = false;
  for (int attempt = 0; attempt < 100 && !shown; ++attempt, sleepMs(100))
    shown = findChartWindow(chart.displayName()).has_value();
  ASSERT_TRUE(shown);
  chart.run().interrupt();
  EXPECT_EQ(255, chart.run().exitCode(10000));
}

TEST(ChartWindow, NoDisplayTakesTheFailurePath) {
  ChartRun chart(false);
  chart.run().type("\n");  // the wait after the failure line
  chart.run().closeInput();
  EXPECT_EQ(1, chart.run().exitCode(10000));
  const std::string out = chart.out();
  const std::string line = "Graphics error-2  No graphics display found (x11 or wayland)\r\n";
  ASSERT_GE(out.size(), line.size()) << out;
  EXPECT_EQ(line, out.substr(out.size() - line.size()));
}

}  // namespace
}  // namespace samples_test
