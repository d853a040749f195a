// Enter to first frame, measured from outside as a user sees it: an X client on a fresh
// virtual X server watches the root window's DAMAGE events and, after each, three pixels
// of the chart (the vertical axis's top, the horizontal axis's right end, the frame's
// top-left corner). The time runs from the write of the Enter that ends the table to the
// moment all three are white. Each run measures hist_h and the floor (floor_window, a
// raw Xlib client that prepared its window before the Enter) in turn.
//
// Usage: first_frame_watch BIN_DIR [--runs N] [--wm] [--typed-ahead]
//   --wm           under openbox with the xcompmgr compositor
//   --typed-ahead  the whole dialogue and the Enter written at once, no pause
#include "lib/extended.h"
#include "lib/real6.h"

// After our own headers: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void sleepMs(int ms) {
  const timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::string& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);  // nothing outlives a watcher that fails
  if (in >= 0) dup2(in, 0);
  const int devNull = open("/dev/null", O_RDWR);
  dup2(out >= 0 ? out : devNull, 1);
  dup2(devNull, 2);
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

void endChild(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Xvfb on the display number it picks (-displayfd), with a black root window.
std::string startXvfb(pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  *pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-br",
                "-nolisten", "tcp", "-noreset"},
               -1, -1, "");
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// The top-level window called title, whether mapped or not, and under a window manager's
// frame too.
Window findWindow(Display* d, Window parent, const char* title, int depth = 0) {
  Window root, up, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
    if (found == 0 && depth < 2) found = findWindow(d, children[i], title, depth + 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool whiteAt(Display* d, Window root, int x, int y) {
  XImage* image = XGetImage(d, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
  XDestroyImage(image);
  return white;
}

// The three chart pixels, in the mode's coordinates, shown letterboxed at a whole scale.
bool chartShown(Display* d, Window root, Window w) {
  int x, y;
  Window child;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
  if (!XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)) return false;
  const int scale = std::max(1, std::min(a.width / 640, a.height / 400));
  const int ox = x + (a.width - 640 * scale) / 2, oy = y + (a.height - 400 * scale) / 2;
  const int points[3][2] = {{44, 19}, {599, 160}, {299, 3}};
  for (const auto& p : points)
    if (!whiteAt(d, root, ox + p[0] * scale, oy + 2 * p[1] * scale)) return false;
  return true;
}

// The bench sample "h": 1..10 with 5 three times, so ten bins of one value each.
std::string sampleBytes() {
  std::string bytes;
  for (int v : {1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10}) {
    const samples::Real6 r = samples::extendedToReal6(samples::Extended(v));
    bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  }
  return bytes;
}

struct Subject {
  std::vector<std::string> argv;
  std::string title;
  std::string dialogue;  // typed before the Enter that ends the table
};

// One run: ms from the Enter to the first whole frame, or nullopt.
std::optional<double> measure(Display* d, Damage damage, const Subject& s, bool typedAhead,
                              const std::string& dir) {
  int in[2];
  if (pipe(in) != 0) return std::nullopt;
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = spawn(s.argv, in[0], -1, dir);
  close(in[0]);
  const Window root = DefaultRootWindow(d);
  auto type = [&](const std::string& text) {
    return write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  Window w = 0;
  double t0 = 0;
  if (typedAhead) {
    t0 = nowMs();
    type(s.dialogue + "\n");
  } else {
    type(s.dialogue);
    // Ready when the window exists (prepared, unmapped), and a while longer.
    for (double start = nowMs(); w == 0 && nowMs() - start < 3000; sleepMs(5))
      w = findWindow(d, root, s.title.c_str());
    sleepMs(300);
    XEvent e;
    while (XPending(d)) XNextEvent(d, &e);  // damage from before the Enter
    t0 = nowMs();
    type("\n");
  }
  std::optional<double> shown;
  const int fd = ConnectionNumber(d);
  while (!shown && nowMs() - t0 < 5000) {
    pollfd p{fd, POLLIN, 0};
    if (XPending(d) == 0) poll(&p, 1, 2);  // a damage event, or a look every 2 ms
    XEvent e;
    while (XPending(d)) XNextEvent(d, &e);
    XDamageSubtract(d, damage, None, None);
    if (w == 0) w = findWindow(d, root, s.title.c_str());
    if (w != 0 && chartShown(d, root, w)) shown = nowMs() - t0;
  }
  type("\n");
  close(in[1]);
  int status = 0;
  for (int waited = 0; waited < 3000 && waitpid(pid, &status, WNOHANG) == 0; waited += 5)
    sleepMs(5);
  endChild(pid);
  return shown;
}

// Windows of the runs come and go while the watcher looks at them.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_frame_watch BIN_DIR [--runs N] [--wm] [--typed-ahead]\n");
    return 2;
  }
  char* resolved = realpath(argv[1], nullptr);  // the programs run in a directory of their own
  if (resolved == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  const std::string bin = resolved;
  std::free(resolved);
  int runs = 15;
  bool wm = false, typedAhead = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (a == "--wm")
      wm = true;
    else if (a == "--typed-ahead")
      typedAhead = true;
  }

  pid_t xvfb = -1, manager = -1, compositor = -1;
  const std::string display = startXvfb(&xvfb);
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  Display* d = XOpenDisplay(display.c_str());
  XSetErrorHandler(ignoreXError);
  int eventBase, errorBase;
  if (d == nullptr || !XDamageQueryExtension(d, &eventBase, &errorBase)) {
    std::fprintf(stderr, "no display or no DAMAGE extension\n");
    endChild(xvfb);
    return 1;
  }
  if (wm) {
    manager = spawn({"openbox"}, -1, -1, "");
    compositor = spawn({"xcompmgr"}, -1, -1, "");
    const Atom cm = XInternAtom(d, "_NET_WM_CM_S0", False);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    bool up = false;
    for (int waited = 0; waited < 10000 && !up; waited += 50, sleepMs(50)) {
      Atom type;
      int format;
      unsigned long n, left;
      unsigned char* data = nullptr;
      const bool managed =
          XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                             &format, &n, &left, &data) == Success &&
          n > 0;
      if (data != nullptr) XFree(data);
      up = managed && XGetSelectionOwner(d, cm) != None;
    }
    if (!up) {
      std::fprintf(stderr, "openbox or xcompmgr did not come up\n");
      endChild(compositor);
      endChild(manager);
      endChild(xvfb);
      return 1;
    }
  }
  const Damage damage = XDamageCreate(d, DefaultRootWindow(d), XDamageReportNonEmpty);

  char dirTemplate[] = "/tmp/first_frame.XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const std::string sample = sampleBytes();
  if (FILE* f = std::fopen((dir + "/h").c_str(), "wb")) {
    std::fwrite(sample.data(), 1, sample.size(), f);
    std::fclose(f);
  }
  const Subject program{{bin + "/hist_h"}, "hist_h", "12\n10\n"};
  const Subject floor{{bin + "/floor_window", "floor_window"}, "floor_window", ""};

  std::printf("Enter to first frame on %s%s%s, %d runs (ms)\n", display.c_str(),
              wm ? ", openbox and xcompmgr" : ", bare Xvfb", typedAhead ? ", typed ahead" : "",
              runs);
  std::vector<double> programTimes, floorTimes;
  int missed = 0;
  for (int r = 0; r < runs; ++r) {
    const std::optional<double> a = measure(d, damage, program, typedAhead, dir);
    const std::optional<double> b = measure(d, damage, floor, typedAhead, dir);
    std::printf("run %2d  hist_h %7s  floor %7s\n", r + 1,
                a ? std::to_string(*a).substr(0, 6).c_str() : "-",
                b ? std::to_string(*b).substr(0, 6).c_str() : "-");
    if (a)
      programTimes.push_back(*a);
    else
      ++missed;
    if (b)
      floorTimes.push_back(*b);
    else
      ++missed;
  }
  std::printf("median  hist_h %.1f ms  floor %.1f ms  (%d runs without a frame)\n",
              median(programTimes), median(floorTimes), missed);

  std::system(("rm -rf '" + dir + "'").c_str());
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  endChild(compositor);
  endChild(manager);
  endChild(xvfb);
  return missed == 0 ? 0 : 1;
}
