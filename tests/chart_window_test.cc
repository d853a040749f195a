// The chart in a real window: a histogram program under a fresh virtual X server, its
// window found on the screen and read back pixel by pixel from a screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/real6.h"
#include "screen/viewer_protocol.h"
#include "tests/support/process.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tests/support/xwd_image.h"

// After our own headers: Xlib defines None, Bool and Status as macros. A build without
// graphics (or without Xlib) has no window to act on.
#if SAMPLES_XLIB
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace samples_test {
namespace {

using samples::Extended;
namespace viewer = samples::viewer;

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
  // behind: a command put in front of the program (prlimit and its options), or empty.
  ProgramRun(const std::string& program, const std::string& dir, const std::string& display,
             const std::vector<std::string>& behind = {}) {
    // Behind the launcher, if one is set; the words are made before the fork.
    std::vector<std::string> words = behind;
    for (const std::string& w : programCommand(program)) words.push_back(w);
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
      closefrom(3);  // as from a shell: a descriptor limit counts from 0, 1 and 2 alone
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
  pid_t pid() const { return pid_; }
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
  int x, y;           // the top-left corner on the root window
  int width, height;  // the window's size
};

// The chart window (its title is the program's name) on the root window.
std::optional<WindowPlace> findChartWindow(const std::string& display) {
  // Its line of the tree: 0x... "hist_h": ("hist_h" "hist_h")  WxH+X+Y  +X+Y; the second
  // pair is on the root.
  const std::string tree = commandOutput("DISPLAY=" + display + " xwininfo -root -tree");
  const std::size_t named = tree.find("\"hist_h\": (");
  if (named == std::string::npos) return std::nullopt;
  const std::size_t at = tree.find(")  ", named);
  const std::size_t end = tree.find('\n', named);
  if (at == std::string::npos || at > end) return std::nullopt;
  WindowPlace place{};
  int rx = 0, ry = 0;
  const std::string rest = tree.substr(at + 3, end - at - 3);
  if (std::sscanf(rest.c_str(), "%dx%d%d%d %d%d", &place.width, &place.height, &rx, &ry, &place.x,
                  &place.y) != 6)
    return std::nullopt;
  return place;
}

std::optional<XwdImage> screenshot(const std::string& display, std::string* error) {
  return readXwd(commandOutput("DISPLAY=" + display + " xwd -root -silent"), error);
}

constexpr std::uint32_t White = 0xFFFFFF;

// hist_h with its sample in a fresh directory, started on a virtual display of its own
// (screen: its size, or nullptr for no display) with `typed` typed.
class ChartRun {
 public:
  explicit ChartRun(const char* screen, const std::string& typed = TypedBeforeChart,
                    const std::vector<std::string>& behind = {}) {
    if (screen != nullptr) display_.emplace(screen);
    EXPECT_TRUE(dir_.writeFile("h", sampleH()));
    run_.emplace(ChartProgram, dir_.path(), displayName(), behind);
    run_->type(typed);
  }
  std::string displayName() const { return display_ ? display_->name() : ""; }
  ProgramRun& run() { return *run_; }
  // The final Enter at the console ends the run with 0.
  void expectEndOnEnter() {
    run_->type("\n");
    EXPECT_EQ(0, run_->exitCode(10000)) << err();
  }
  std::string out() const { return dir_.readFile("out"); }
  std::string err() const { return dir_.readFile("err"); }

 private:
  std::optional<VirtualDisplay> display_;  // ended after the program
  TempDir dir_;
  std::optional<ProgramRun> run_;
};

// The chart in a real window: a build with X11, a virtual X server and its screenshots.
Needs windowNeeds() { return Needs().build(BuildFeature::X11).tools({"Xvfb", "xwd", "xwininfo"}); }
// The same, with the chart viewer this machine's own X client (not wine's).
Needs viewerNeeds() { return windowNeeds().build(BuildFeature::X11Viewer); }

// The chart as the window shows it: the 640 x 200 mode at a whole scale, each row twice,
// centred in the window.
struct ShownChart {
  WindowPlace place;
  XwdImage shot;
  int scale = 1;
  int left = 0, top = 0;  // of the picture inside the window

  // Every screen pixel of the mode's pixel (x, y) is white (or, with !white, black).
  bool is(bool white, int x, int y) const {
    for (int dy = 0; dy < 2 * scale; ++dy)
      for (int dx = 0; dx < scale; ++dx)
        if ((shot.at(place.x + left + x * scale + dx, place.y + top + 2 * y * scale + dy) ==
             White) != white)
          return false;
    return true;
  }
  bool white(int x, int y) const { return is(true, x, y); }
  bool black(int x, int y) const { return is(false, x, y); }
};

// Waits up to 10 s for the window and a frame of the chart in it (the left end of the
// horizontal axis white) that `accept` takes, at the window's size of that moment.
template <class Accept>
std::optional<ShownChart> waitForChart(const std::string& display, std::string* error,
                                       Accept accept) {
  for (int attempt = 0; attempt < 100; ++attempt, sleepMs(100)) {
    const std::optional<WindowPlace> place = findChartWindow(display);
    if (!place) continue;
    std::optional<XwdImage> shot = screenshot(display, error);
    if (!shot) return std::nullopt;
    ShownChart c{*place, std::move(*shot)};
    c.scale = std::max(1, std::min(place->width / 640, place->height / 400));
    c.left = (place->width - 640 * c.scale) / 2;
    c.top = (place->height - 400 * c.scale) / 2;
    if (c.white(44, 160) && accept(c)) return c;
  }
  *error = "no chart window with the frame awaited";
  return std::nullopt;
}

std::optional<ShownChart> waitForChart(const std::string& display, std::string* error) {
  return waitForChart(display, error, [](const ShownChart&) { return true; });
}

// The ten bins of sampleH() in the 640 x 200 mode: axes, frame and bar outlines.
void expectTheChart(const ShownChart& c) {
  for (int x = 44; x <= 599; ++x) EXPECT_TRUE(c.white(x, 160)) << "axis x " << x;
  for (int y = 19; y <= 160; ++y) EXPECT_TRUE(c.white(44, y)) << "axis y " << y;
  EXPECT_TRUE(c.black(43, 160));
  EXPECT_TRUE(c.black(44, 18));
  for (int x = 299; x <= 559; ++x) EXPECT_TRUE(c.white(x, 3) && c.white(x, 49)) << x;
  for (int y = 3; y <= 49; ++y) EXPECT_TRUE(c.white(299, y) && c.white(559, y)) << y;
  // The bars' sides from the axis up; bar 5 (x 274 to 319) is 100 pixels high.
  for (int i = 1; i <= 10; ++i) {
    const int x1 = 49 + 45 * i, x2 = x1 + 45;
    for (int y = 128; y <= 160; ++y)
      EXPECT_TRUE(c.white(x1, y) && c.white(x2, y)) << "bar " << i << " y " << y;
    EXPECT_TRUE(c.black(x1 + 22, 159)) << "inside bar " << i;
  }
  for (int y = 60; y <= 160; ++y) EXPECT_TRUE(c.white(274, y) && c.white(319, y)) << y;
  for (int x = 274; x <= 319; ++x) EXPECT_TRUE(c.white(x, 60)) << x;
  EXPECT_TRUE(c.black(296, 59));
}

// The run without a display: its failure line last, exit code 1; what came before it.
std::string outputBeforeTheFailureWithoutADisplay() {
  ChartRun chart(nullptr);
  chart.run().type("\n");  // the wait after the failure line
  chart.run().closeInput();
  EXPECT_EQ(1, chart.run().exitCode(10000));
  const std::string out = chart.out();
  const std::string line = "Graphics error-2  No graphics display found (x11 or wayland)\r\n";
  EXPECT_GE(out.size(), line.size()) << out;
  if (out.size() < line.size()) return "";
  EXPECT_EQ(line, out.substr(out.size() - line.size()));
  return out.substr(0, out.size() - line.size());
}

// On a 1600 x 1200 screen the window opens at scale 2 (1280 x 800: the largest whole
// scale within nine tenths of the screen), every pixel of the mode a 2 x 4 block.
TEST(ChartWindow, ShowsTheChartAtAWholeScaleAndEndsWithEnter) {
  SAMPLES_SKIP_UNLESS(windowNeeds());
  ChartRun chart("1600x1200x24");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  std::string error;
  const std::optional<ShownChart> shown = waitForChart(chart.displayName(), &error);
  ASSERT_TRUE(shown) << error << "; output:\n" << chart.out();
  EXPECT_EQ(1280, shown->place.width);
  EXPECT_EQ(800, shown->place.height);
  EXPECT_EQ(2, shown->scale);
  expectTheChart(*shown);
  chart.expectEndOnEnter();
  // Its bytes are those of a run without a display but for the failure line at the end
  // (which the golden runs hold), and nothing on standard error.
  EXPECT_EQ(outputBeforeTheFailureWithoutADisplay(), chart.out());
  EXPECT_EQ("", chart.err());
}

#if SAMPLES_XLIB
// A client of the test's own on the virtual display, to do to the chart window what a
// user or a window manager does.
class XClient {
 public:
  explicit XClient(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~XClient() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  bool ok() const { return d_ != nullptr; }

  // The chart window: the root's child called hist_h.
  Window chartWindow() {
    Window root, parent, *children = nullptr, found = 0;
    unsigned n = 0;
    if (XQueryTree(d_, DefaultRootWindow(d_), &root, &parent, &children, &n)) {
      for (unsigned i = 0; i < n && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d_, children[i], &name) && name != nullptr) {
          if (std::string(name) == "hist_h") found = children[i];
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }
  bool mapped(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d_, w, &a) && a.map_state != IsUnmapped;
  }
  void resize(Window w, int width, int height) {
    XResizeWindow(d_, w, width, height);
    XSync(d_, False);
  }
  // A white window over the whole screen, then gone: what it uncovers must be repainted.
  void coverAndUncover() {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d_, DefaultScreen(d_));
    const Window w = XCreateWindow(d_, DefaultRootWindow(d_), 0, 0, DisplayWidth(d_, 0),
                                   DisplayHeight(d_, 0), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d_, w);
    XSync(d_, False);
    sleepMs(200);
    XDestroyWindow(d_, w);
    XSync(d_, False);
  }
  // A key pressed and released in window w, as the server sends it to the focus.
  void key(Window w, KeySym sym) {
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    for (const int type : {KeyPress, KeyRelease}) {
      XKeyEvent e{};
      e.type = type;
      e.display = d_;
      e.window = w;
      e.root = DefaultRootWindow(d_);
      e.same_screen = True;
      e.keycode = XKeysymToKeycode(d_, sym);
      e.time = CurrentTime;
      XSendEvent(d_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                 reinterpret_cast<XEvent*>(&e));
    }
    XSync(d_, False);
  }
  // What a window manager sends when the user closes the window.
  void close(Window w) {
    XClientMessageEvent e{};
    e.type = ClientMessage;
    e.window = w;
    e.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.format = 32;
    e.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
    e.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, reinterpret_cast<XEvent*>(&e));
    XSync(d_, False);
  }

 private:
  Display* d_;
};

// Prepared before the Enter, shown after it: the window exists while the table waits,
// unmapped, and nothing is on the screen.
TEST(ChartWindow, PreparedHiddenBeforeTheEnter) {
  SAMPLES_SKIP_UNLESS(windowNeeds());
  ChartRun chart("1024x768x24", "12\n10\n");  // the dialogue, not the Enter
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  XClient x(chart.displayName());
  ASSERT_TRUE(x.ok());
  Window w = 0;
  for (int attempt = 0; attempt < 100 && w == 0; ++attempt, sleepMs(100)) w = x.chartWindow();
  ASSERT_NE(0u, w) << "no window prepared before the Enter";
  sleepMs(300);
  EXPECT_FALSE(x.mapped(w));
  std::string error;
  const std::optional<XwdImage> before = screenshot(chart.displayName(), &error);
  ASSERT_TRUE(before) << error;
  EXPECT_EQ(before->rgb.end(),
            std::find(before->rgb.begin(), before->rgb.end(), White));  // nothing white yet
  chart.run().type("\n");
  const std::optional<ShownChart> shown = waitForChart(chart.displayName(), &error);
  ASSERT_TRUE(shown) << error;
  EXPECT_EQ(1, shown->scale);
  expectTheChart(*shown);
  chart.expectEndOnEnter();
}

// Ctrl-C while the prepared chart waits for the Enter ends the run with 255, as at any
// wait.
TEST(ChartWindow, KeyboardBreakWhileThePreparedChartWaits) {
  SAMPLES_SKIP_UNLESS(windowNeeds().build(BuildFeature::Signals));
  ChartRun chart("1024x768x24", "12\n10\n");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  XClient x(chart.displayName());
  ASSERT_TRUE(x.ok());
  Window w = 0;
  for (int attempt = 0; attempt < 100 && w == 0; ++attempt, sleepMs(100)) w = x.chartWindow();
  ASSERT_NE(0u, w) << "no window prepared before the Enter";
  chart.run().interrupt();
  EXPECT_EQ(255, chart.run().exitCode(10000));
}

// Resized, the window shows the chart at the largest whole scale that fits, centred on
// black; uncovered, it paints it again.
TEST(ChartWindow, RepaintsWhenResizedAndUncovered) {
  SAMPLES_SKIP_UNLESS(windowNeeds());
  ChartRun chart("1600x1200x24");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(waitForChart(chart.displayName(), &error)) << error;
  XClient x(chart.displayName());
  ASSERT_TRUE(x.ok());
  const Window w = x.chartWindow();
  ASSERT_NE(0u, w);
  x.resize(w, 1000, 700);  // scale 1, the picture at (180, 150) inside
  std::optional<ShownChart> c = waitForChart(
      chart.displayName(), &error, [](const ShownChart& s) { return s.place.width == 1000; });
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(700, c->place.height);
  EXPECT_EQ(1, c->scale);
  EXPECT_EQ(180, c->left);
  EXPECT_EQ(150, c->top);
  expectTheChart(*c);
  // The letterbox stays black: the corners of the window and just outside the picture.
  auto at = [&c](int x0, int y0) { return c->shot.at(c->place.x + x0, c->place.y + y0); };
  EXPECT_EQ(0u, at(0, 0));
  EXPECT_EQ(0u, at(999, 699));
  EXPECT_EQ(0u, at(179, 150 + 320));  // left of the axis's row
  x.coverAndUncover();
  c = waitForChart(chart.displayName(), &error, [](const ShownChart& s) {
    return s.shot.at(s.place.x, s.place.y) == 0;  // the cover's white gone from the corner
  });
  ASSERT_TRUE(c) << error;
  expectTheChart(*c);
  chart.expectEndOnEnter();
}

// Enter or keypad Enter in the window, or a close by the window manager, ends the wait
// as Enter at the console does.
TEST(ChartWindow, EndsOnEnterInTheWindowOrAClose) {
  SAMPLES_SKIP_UNLESS(viewerNeeds());
  for (const int how : {0, 1, 2}) {
    ChartRun chart("1024x768x24");
    ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
    std::string error;
    ASSERT_TRUE(waitForChart(chart.displayName(), &error)) << error;
    XClient x(chart.displayName());
    ASSERT_TRUE(x.ok());
    const Window w = x.chartWindow();
    ASSERT_NE(0u, w);
    if (how == 0) x.key(w, XK_Return);
    if (how == 1) x.key(w, XK_KP_Enter);
    if (how == 2) x.close(w);
    EXPECT_EQ(0, chart.run().exitCode(10000)) << how << ": " << chart.err();
  }
}

#endif  // SAMPLES_XLIB

// Against the Windows build: Enter or keypad Enter in the window, or a close from its
// title bar, as Windows delivers them to the window (a helper of that build posts them),
// is reported as the end, once; the viewer started by hand. (The program's own wait
// cannot be shown ending under wine: its console cannot look into a POSIX pipe without
// reading it, so a piped run waits for its input.)
TEST(ChartViewer, ReportsTheEndThatWindowsSendsItsWindow) {
  SAMPLES_SKIP_UNLESS(windowNeeds());
  const bool windows = runProgram("post_to_window", "", {.args = {"--probe"}}).exitCode == 0;
  SAMPLES_SKIP_UNLESS(Needs().build(windows, "a window of the Windows API"));
  for (const char* how : {"enter", "keypad-enter", "close"}) {
    VirtualDisplay display("1024x768x24");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TempDir dir;
    ProgramRun run("chart_viewer", dir.path(), display.name());
    std::string bytes = {viewer::OpenWindow, 6};
    bytes += ChartProgram;
    bytes += viewer::Frame;
    bytes.append(viewer::FrameBytes, '\0');
    bytes += viewer::Show;
    run.type(bytes);
    bool shown = false;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt, sleepMs(100))
      shown = findChartWindow(display.name()).has_value();
    ASSERT_TRUE(shown) << how;
    const std::string opened = {viewer::Detected, viewer::Opened};
    for (int attempt = 0; attempt < 50 && dir.readFile("out") != opened; ++attempt) sleepMs(100);
    EXPECT_EQ(opened, dir.readFile("out")) << how;
    for (int time = 0; time < 2; ++time) {  // a second Enter or close says nothing more
      const RunResult posted =
          runProgram("post_to_window", "",
                     {.env = {{"DISPLAY", display.name()}}, .args = {ChartProgram, how}});
      EXPECT_EQ(0, posted.exitCode) << how << ": " << posted.err;
    }
    const std::string ended = opened + viewer::Ended;
    for (int attempt = 0; attempt < 50 && dir.readFile("out") != ended; ++attempt) sleepMs(100);
    sleepMs(300);
    EXPECT_EQ(ended, dir.readFile("out")) << how;
    run.closeInput();
    EXPECT_EQ(0, run.exitCode(10000)) << how;
  }
}

// The sum of the voluntary and involuntary context switches of every thread of pid.
long contextSwitches(pid_t pid) {
  long total = 0;
  const std::string tasks = commandOutput("cat /proc/" + std::to_string(pid) + "/task/*/status");
  std::istringstream lines(tasks);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("ctxt_switches:") != std::string::npos)
      total += std::atol(line.substr(line.find(':') + 1).c_str());
  return total;
}

// While the chart waits it sleeps, and so does its viewer: nothing wakes them but input
// or the display (a wait in slices of 20 ms would switch some 25 times in half a second).
TEST(ChartWindow, SleepsWhileItWaits) {
  SAMPLES_SKIP_UNLESS(viewerNeeds());
  ChartRun chart("1024x768x24");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  std::string error;
  ASSERT_TRUE(waitForChart(chart.displayName(), &error)) << error;
  sleepMs(300);  // the first frame's events handled
  // The program and its chart viewer alike.
  std::vector<pid_t> pids = viewersOn(chart.displayName());
  ASSERT_EQ(1u, pids.size());
  pids.push_back(chart.run().pid());
  std::vector<long> before;
  for (const pid_t pid : pids) before.push_back(contextSwitches(pid));
  sleepMs(500);
  for (std::size_t k = 0; k < pids.size(); ++k)
    EXPECT_LE(contextSwitches(pids[k]) - before[k], 2) << (k + 1 < pids.size() ? "viewer" : "");
  chart.expectEndOnEnter();
}

// Under an address-space limit the chart is shown, or the failure path is taken with the
// memory failure number; never a crash (the OpenGL rasteriser that a renderer loads
// crashed here).
TEST(ChartWindow, AddressSpaceLimitShowsTheChartOrAMemoryFailure) {
  SAMPLES_SKIP_UNLESS(viewerNeeds()
                          .tools({"prlimit"})
                          .build(!AddressSanitizer,
                                 "address-space limits (AddressSanitizer reserves more than any)"));
  const std::string noMemory = "Graphics error-5  Not enough memory for the chart screen\r\n";
  for (const long kilobytes : {300000L, 500000L, 800000L, 1200000L, 2000000L}) {
    const std::string limit = "--as=" + std::to_string(kilobytes * 1024);
    ChartRun chart("1024x768x24", TypedBeforeChart, {"prlimit", limit});
    ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
    std::string error;
    if (waitForChart(chart.displayName(), &error)) {
      chart.expectEndOnEnter();
    } else {  // the failure line waits for its Enter too
      chart.run().type("\n");
      EXPECT_EQ(1, chart.run().exitCode(10000)) << kilobytes << " KB: " << chart.err();
      const std::string out = chart.out();
      EXPECT_EQ(noMemory, out.substr(out.size() - std::min(out.size(), noMemory.size())))
          << kilobytes << " KB";
    }
  }
}

// SDL must not take Ctrl-C: the break ends the run with 255 while the chart is shown.
TEST(ChartWindow, KeyboardBreakWhileTheChartIsShown) {
  SAMPLES_SKIP_UNLESS(windowNeeds().build(BuildFeature::Signals));
  ChartRun chart("1024x768x24");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  bool shown = false;
  for (int attempt = 0; attempt < 100 && !shown; ++attempt, sleepMs(100))
    shown = findChartWindow(chart.displayName()).has_value();
  ASSERT_TRUE(shown);
  chart.run().interrupt();
  EXPECT_EQ(255, chart.run().exitCode(10000));
}

TEST(ChartWindow, NoDisplayTakesTheFailurePath) { outputBeforeTheFailureWithoutADisplay(); }

// The histogram programs load no display library: the window is the viewer's.
TEST(ChartViewer, TheHistogramProgramsLinkNoDisplayLibrary) {
  SAMPLES_SKIP_UNLESS(Needs().tools({"readelf"}));
  for (const char* program : {"hist_h3", "hist_h", "hist_h1", "hist_h2"}) {
    const std::string needed = commandOutput("readelf -d " + programPath(program));
    ASSERT_NE(std::string::npos, needed.find("(NEEDED)")) << program;
    EXPECT_EQ(std::string::npos, needed.find("libSDL2")) << program;
    EXPECT_EQ(std::string::npos, needed.find("libX11")) << program;
  }
}

// Enter at the console or in the window ends the run, and so do Ctrl-C and SIGTERM with
// their codes (the viewer, in a process group of its own, gets neither): the viewer ends
// with the run.
TEST(ChartViewer, EndsWithTheRunFromEitherSide) {
  SAMPLES_SKIP_UNLESS(viewerNeeds().build(BuildFeature::Signals));
  enum class Way { ConsoleEnter, WindowEnter, CtrlC, Sigterm };
  for (const Way way : {Way::ConsoleEnter, Way::WindowEnter, Way::CtrlC, Way::Sigterm}) {
    if (way == Way::WindowEnter && !SAMPLES_XLIB) continue;
    ChartRun chart("1024x768x24");
    ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
    std::string error;
    ASSERT_TRUE(waitForChart(chart.displayName(), &error)) << error;
    ASSERT_EQ(1u, viewersOn(chart.displayName()).size());
    const int w = static_cast<int>(way);
    switch (way) {
      case Way::ConsoleEnter:
        chart.expectEndOnEnter();
        break;
      case Way::WindowEnter: {
#if SAMPLES_XLIB
        XClient x(chart.displayName());
        ASSERT_TRUE(x.ok());
        x.key(x.chartWindow(), XK_Return);
#endif
        EXPECT_EQ(0, chart.run().exitCode(10000)) << chart.err();
        break;
      }
      case Way::CtrlC:
        chart.run().interrupt();
        EXPECT_EQ(255, chart.run().exitCode(10000));
        break;
      case Way::Sigterm:
        kill(chart.run().pid(), SIGTERM);
        EXPECT_EQ(143, chart.run().exitCode(10000));
        EXPECT_EQ("hist_h: ended by SIGTERM (exit code 143)\n", chart.err());
        break;
    }
    EXPECT_TRUE(noViewerLeft(chart.displayName())) << w;
  }
}

// A viewer that ends on its own while the chart is shown (killed, or crashed): the run
// takes the failure path, its line says so, and it waits for Enter as after any failure.
// A viewer that stops answering holds nothing: Enter at the console ends the run as usual.
TEST(ChartViewer, AViewerLostOrSilentWhileTheChartIsShown) {
  SAMPLES_SKIP_UNLESS(viewerNeeds());
  for (const int signal : {SIGKILL, SIGABRT, SIGSTOP}) {
    ChartRun chart("1024x768x24");
    ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
    std::string error;
    ASSERT_TRUE(waitForChart(chart.displayName(), &error)) << error;
    const std::vector<pid_t> viewers = viewersOn(chart.displayName());
    ASSERT_EQ(1u, viewers.size());
    kill(viewers[0], signal);
    sleepMs(300);
    const std::string line = "Graphics error-11  The chart viewer ended unexpectedly\r\n";
    if (signal == SIGSTOP) {
      chart.expectEndOnEnter();
      EXPECT_EQ(std::string::npos, chart.out().find("Graphics error"));
      EXPECT_TRUE(noViewerLeft(chart.displayName()));
      continue;
    }
    int status = 0;
    EXPECT_EQ(0, waitpid(chart.run().pid(), &status, WNOHANG)) << "the failure waits for Enter";
    chart.run().type("\n");
    EXPECT_EQ(1, chart.run().exitCode(10000)) << signal;
    const std::string out = chart.out();
    ASSERT_GE(out.size(), line.size()) << signal << ": " << out;
    EXPECT_EQ(line, out.substr(out.size() - line.size())) << signal;
    EXPECT_EQ("hist_h: the chart viewer ended unexpectedly\n", chart.err()) << signal;
  }
  // Lost while the prepared chart waits for the table's Enter: the same after the Enter.
  ChartRun chart("1024x768x24", "12\n10\n");
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  for (int attempt = 0; attempt < 100 && !findChartWindow(chart.displayName()); ++attempt)
    sleepMs(100);
  const std::vector<pid_t> viewers = viewersOn(chart.displayName());
  ASSERT_EQ(1u, viewers.size());
  kill(viewers[0], SIGKILL);
  sleepMs(200);
  chart.run().type("\n\n");
  EXPECT_EQ(1, chart.run().exitCode(10000));
  const std::string out = chart.out(),
                    line = "Graphics error-11  The chart viewer ended unexpectedly\r\n";
  ASSERT_GE(out.size(), line.size()) << out;
  EXPECT_EQ(line, out.substr(out.size() - line.size()));
}

// Displays the chart cannot be shown on: each says what failed (an 8-bit display, too few
// free descriptors, a screen smaller than the window at scale 1), waits for Enter and
// ends with 1. Four free descriptors are enough.
TEST(ChartViewer, SaysWhatFailedOnAnUnfitDisplay) {
  SAMPLES_SKIP_UNLESS(windowNeeds().tools({"prlimit"}));
  struct Case {
    const char* screen;
    int descriptors;   // the limit, 0 for none
    const char* line;  // nullptr: the chart is shown
  };
  const Case cases[] = {
      {"1024x768x8", 0,
       "Graphics error-12  The display has too few colours (15-bit colour at least)"},
      {"1024x768x24", 4, "Graphics error-4  No file descriptor free for the chart window"},
      {"1024x768x24", 7, nullptr},
      {"320x200x24", 0,
       "Graphics error-13  The screen is too small for the chart (640 x 400 at least)"},
      {"640x400x24", 0, nullptr},
  };
  // The descriptor limit is the program's and its viewer's: under wine, wine's own.
  const bool limitsReachTheViewer = Needs().build(BuildFeature::X11Viewer).buildLacks().empty();
  for (const Case& c : cases) {
    if (c.descriptors > 0 && (AddressSanitizer || !limitsReachTheViewer)) continue;
    std::vector<std::string> behind;
    if (c.descriptors > 0) behind = {"prlimit", "--nofile=" + std::to_string(c.descriptors)};
    ChartRun chart(c.screen, TypedBeforeChart, behind);
    ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
    const std::string what = std::string(c.screen) + " " + std::to_string(c.descriptors);
    if (c.line == nullptr) {
      std::string error;
      const std::optional<ShownChart> shown = waitForChart(chart.displayName(), &error);
      ASSERT_TRUE(shown) << what << ": " << error << "\n" << chart.out();
      // Wholly on the screen.
      EXPECT_GE(shown->place.x, 0) << what;
      EXPECT_GE(shown->place.y, 0) << what;
      expectTheChart(*shown);
      chart.expectEndOnEnter();
      continue;
    }
    chart.run().type("\n");  // the wait after the failure line
    EXPECT_EQ(1, chart.run().exitCode(10000)) << what;
    const std::string out = chart.out(), line = std::string(c.line) + "\r\n";
    ASSERT_GE(out.size(), line.size()) << what << ": " << out;
    EXPECT_EQ(line, out.substr(out.size() - line.size())) << what;
  }
}

// Closing the terminal while the chart is shown ends the run as SIGHUP does anywhere
// (129): the program itself the session's leader (it gets the signal with the hangup),
// or behind a shell that leads the session and takes the signal alone (the hangup is all
// the program sees).
TEST(ChartViewer, ClosingTheTerminalWhileTheChartIsShown) {
  SAMPLES_SKIP_UNLESS(windowNeeds().build(BuildFeature::Terminal).build(BuildFeature::Signals));
  for (const bool behindAShell : {false, true}) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h", sampleH()));
    std::vector<std::string> words = programCommand(ChartProgram);
    if (behindAShell) {
      std::string command;
      for (const std::string& w : words) command += "'" + w + "' ";
      words = {"/bin/sh", "-c", "trap '' HUP; " + command + "2>err; echo $? >code"};
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      setenv("DISPLAY", display.name().c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      signal(SIGPIPE, SIG_DFL);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    ASSERT_EQ(static_cast<ssize_t>(TypedBeforeChart.size()),
              write(master, TypedBeforeChart.data(), TypedBeforeChart.size()));
    // What the program writes is read, so that it never waits on the terminal.
    bool shown = false;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
      char buffer[4096];
      pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, 100) > 0) [[maybe_unused]]
        const ssize_t n = read(master, buffer, sizeof buffer);
      shown = findChartWindow(display.name()).has_value();
    }
    ASSERT_TRUE(shown) << behindAShell;
    sleepMs(200);
    close(master);  // the terminal closes
    const std::optional<int> status = waitExit(pid, 10000);
    if (behindAShell) {
      for (int attempt = 0; attempt < 50 && dir.readFile("code").empty(); ++attempt) sleepMs(100);
      EXPECT_EQ("129\n", dir.readFile("code"));
      EXPECT_EQ("hist_h: ended by SIGHUP (exit code 129)\n", dir.readFile("err"));
    } else {
      EXPECT_EQ(129, status);
    }
    EXPECT_TRUE(noViewerLeft(display.name())) << behindAShell;
  }
}

// chart_viewer started by hand on `display` with one standard descriptor closed: a
// closed standard input is refused at once (there are no commands), and a closed
// standard output or error is never taken by the display connection: the viewer opens
// its window, and ends with its input.
TEST(ChartViewer, AClosedStandardDescriptorAtStart) {
  SAMPLES_SKIP_UNLESS(windowNeeds());
  for (const int closed : {0, 1, 2}) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TempDir dir;
    const std::string viewer = programPath("chart_viewer"), err = dir.file("err");
    int commands[2], reports[2];
    ASSERT_EQ(0, pipe(commands));
    ASSERT_EQ(0, pipe(reports));
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(commands[0], 0);
      dup2(reports[1], 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      closefrom(3);
      close(closed);
      unsetenv("SDL_VIDEODRIVER");
      unsetenv("WAYLAND_DISPLAY");
      setenv("DISPLAY", display.name().c_str(), 1);
      execl(viewer.c_str(), viewer.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    close(commands[0]);
    close(reports[1]);
    if (closed == 0) {
      EXPECT_EQ(6, waitExit(pid, 5000));
      EXPECT_EQ("chart_viewer: standard input: closed when the program started (error 6)\n",
                dir.readFile("err"));
      close(commands[1]);
      close(reports[0]);
      continue;
    }
    // The window titled as hist_h's, a black frame, shown.
    std::string bytes = {viewer::OpenWindow, 6};
    bytes += "hist_h";
    bytes += viewer::Frame;
    bytes.append(viewer::FrameBytes, '\0');
    bytes += viewer::Show;
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(commands[1], bytes.data(), bytes.size()));
    bool shown = false;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt, sleepMs(100))
      shown = findChartWindow(display.name()).has_value();
    EXPECT_TRUE(shown) << closed;
    for (int fd = 0; fd < 3; ++fd) {
      char target[256] = {};
      const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
      ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0) << link;
      EXPECT_NE(0, std::string(target).rfind("socket:", 0)) << closed << ": " << fd;
    }
    close(commands[1]);
    EXPECT_EQ(0, waitExit(pid, 5000)) << closed;
    char got[8];
    const ssize_t n = read(reports[0], got, sizeof got);
    const std::string reported = closed == 1 ? "" : std::string{viewer::Detected, viewer::Opened};
    EXPECT_EQ(reported, std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0)) << closed;
    close(reports[0]);
  }
}

// Where /proc is not mounted (a container, a mount namespace of its own), a histogram
// program cannot learn its own path, and finds the viewer where the build installs it.
// The run is in a mount namespace: /proc unmounted, the installed libexec folder holding
// the build's chart_viewer (put there through an overlay on a tmpfs of the test's own, so
// that nothing is written outside it).
TEST(ChartViewer, FoundAtItsInstalledPathWithoutProc) {
  TempDir overlay;
  ASSERT_EQ(0, mkdir(overlay.file("ov").c_str(), 0700));
  const std::string setUp =
      "set -e; ov=$1 libexec=$2 viewer=$3; shift 3;"
      "mount -t tmpfs tmpfs \"$ov\"; mkdir \"$ov/upper\" \"$ov/work\";"
      "a=$libexec; while [ ! -d \"$a\" ]; do a=${a%/*}; a=${a:-/}; done;"
      "mount -t overlay overlay -o \"lowerdir=$a,upperdir=$ov/upper,workdir=$ov/work\" \"$a\";"
      "mkdir -p \"$libexec\"; cp \"$viewer\" \"$libexec/\"; umount -l /proc;"
      "test ! -e /proc/self/exe; exec \"$@\"";
  std::vector<std::string> behind = {"unshare", "-m", "--propagation=private", "sh", "-c", setUp};
  // The shell's words after its name: the tmpfs's mount point, the folder, the viewer.
  for (const std::string& word :
       {std::string("sh"), overlay.file("ov"), std::string(SAMPLES_INSTALLED_VIEWER_DIR),
        programPath("chart_viewer")})
    behind.push_back(word);
  std::string probe;
  for (const std::string& word : behind) probe += "'" + word + "' ";
  SAMPLES_SKIP_UNLESS(viewerNeeds()
                          .build(!AddressSanitizer, "a run without /proc (the sanitizers read it)")
                          .machine(std::system((probe + "true >/dev/null 2>&1").c_str()) == 0,
                                   "a mount namespace of its own without /proc (unshare -m, mount "
                                   "and umount need root)"));
  ChartRun chart("1024x768x24", TypedBeforeChart, behind);
  ASSERT_FALSE(chart.displayName().empty()) << "Xvfb did not start";
  std::string error;
  const std::optional<ShownChart> shown = waitForChart(chart.displayName(), &error);
  ASSERT_TRUE(shown) << error << "\n" << chart.out() << chart.err();
  expectTheChart(*shown);
  chart.expectEndOnEnter();
}

}  // namespace
}  // namespace samples_test
