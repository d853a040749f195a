// The chart viewer's process on POSIX (viewer_process.h): fork and exec with two pipes.
// The viewer is found from the program's own path: installed, in the package's libexec
// folder; in the build tree, beside the programs. Where the program cannot learn its own
// path (no /proc, in a container), the viewer is looked for where the build installs it.
// The waits let the ending signals in, so Ctrl-C ends one at once.
#include "screen/viewer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "screen/screen_backend.h"
#include "screen/viewer_protocol.h"

namespace samples {

namespace {

constexpr char ViewerName[] = "chart_viewer";

struct Viewer {
  pid_t pid = -1;
  int commands = -1;  // to its standard input
  int reports = -1;   // from its standard output
};
Viewer child;

bool runnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The viewer's path: SAMPLES_VIEWER_FROM_PROGRAMS relative to the program's own folder,
// else beside the program; with the program's own path unknown, the install's libexec
// folder, else the Debian package's. "" when none is there.
std::string viewerPath() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    for (const char* path : {SAMPLES_VIEWER_INSTALLED, SAMPLES_VIEWER_PACKAGED})
      if (runnable(path)) return path;
    return "";
  }
  std::string folder(self, static_cast<std::size_t>(n));
  folder.erase(folder.rfind('/') + 1);
  for (const std::string& path : {folder + SAMPLES_VIEWER_FROM_PROGRAMS, folder + ViewerName})
    if (runnable(path)) return path;
  return "";
}

long millisecondsSince(const timespec& start) {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

}  // namespace

bool viewerDisplayMayBeThere() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != 0) return true;
  }
  return false;
}

ScreenError startViewerProcess() {
  const std::string path = viewerPath();
  if (path.empty()) return ScreenError::NoViewer;
  int commands[2], reports[2];
  if (::pipe2(commands, O_CLOEXEC) != 0)
    return errno == EMFILE || errno == ENFILE ? ScreenError::NoDescriptor : ScreenError::NoMemory;
  if (::pipe2(reports, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(commands[0]);
    ::close(commands[1]);
    return err == EMFILE || err == ENFILE ? ScreenError::NoDescriptor : ScreenError::NoMemory;
  }
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only what is safe between fork and exec. The viewer ends with the program (killed
    // outright too), and is in a group of its own, so that the terminal's Ctrl-C reaches
    // the program alone, which then ends it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) _exit(127);
    ::setpgid(0, 0);
    ::dup2(commands[0], 0);
    ::dup2(reports[1], 1);
    ::closefrom(3);  // nothing of the program's but its standard error
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv);
    const char cannot[2] = {viewer::Failed,
                            static_cast<char>(-static_cast<int>(ScreenError::NoViewer))};
    [[maybe_unused]] const ssize_t w = ::write(1, cannot, 2);
    _exit(127);
  }
  const int forkError = errno;
  ::close(commands[0]);
  ::close(reports[1]);
  child = {pid, commands[1], reports[0]};
  if (pid < 0) {
    child.pid = -1;
    endViewerProcess();
    return forkError == EAGAIN || forkError == ENOMEM ? ScreenError::NoMemory
                                                      : ScreenError::NoViewer;
  }
  ::fcntl(child.commands, F_SETFL, O_NONBLOCK);
  ::fcntl(child.reports, F_SETFL, O_NONBLOCK);
  return ScreenError::Ok;
}

void endViewerProcess() {
  if (child.commands >= 0) ::close(child.commands);
  if (child.reports >= 0) ::close(child.reports);
  child.commands = child.reports = -1;
  if (child.pid > 0) {
    ::kill(child.pid, SIGKILL);
    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  child.pid = -1;
}

bool viewerProcessRunning() { return child.pid > 0; }

long writeToViewer(const void* bytes, std::size_t n) {
  for (;;) {
    const ssize_t w = ::write(child.commands, bytes, n);
    if (w >= 0) return static_cast<long>(w);
    if (errno == EINTR) continue;
    return errno == EAGAIN ? 0 : -1;
  }
}

int readFromViewer(char* byte) {
  for (;;) {
    const ssize_t r = ::read(child.reports, byte, 1);
    if (r == 1) return 1;
    if (r < 0 && errno == EINTR) continue;
    return r < 0 && errno == EAGAIN ? 0 : -1;
  }
}

// The ending signals are blocked from the look at the flag until ppoll lets them in, so
// one that comes in between still ends the wait.
ViewerWait awaitViewer(bool toWrite, long milliseconds) {
  constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t ending, saved;
  sigemptyset(&ending);
  for (int s : EndingSignals) sigaddset(&ending, s);
  ::pthread_sigmask(SIG_BLOCK, &ending, &saved);
  sigset_t waitMask = saved;
  for (int s : EndingSignals) sigdelset(&waitMask, s);
  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  ViewerWait outcome = ViewerWait::TimedOut;
  for (;;) {
    if (screenInterruptRequested()) {
      outcome = ViewerWait::Interrupted;
      break;
    }
    const long left = milliseconds - millisecondsSince(start);
    if (left <= 0) break;
    const timespec timeout = {left / 1000, (left % 1000) * 1'000'000};
    pollfd p = {toWrite ? child.commands : child.reports,
                static_cast<short>(toWrite ? POLLOUT : POLLIN), 0};
    const int ready = ::ppoll(&p, 1, &timeout, &waitMask);
    if (ready > 0) {
      outcome = ViewerWait::Ready;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return outcome;
}

int viewerReportDescriptor() { return child.reports; }

}  // namespace samples
