// The display backend of the native build: the window lives in the chart viewer, a
// program of its own (viewer/, screen/viewer_protocol.h), started when the chart is
// prepared. The histogram program links no display library. It never waits on a display
// either: it waits only on the viewer's pipe, with a deadline and letting the ending
// signals in, so a display that says nothing, breaks, or takes the viewer down with it
// comes back as a failure code, and Ctrl-C ends the run at once.
//
// The viewer is found from the program's own path: installed, in the package's libexec
// folder; in the build tree, beside the programs. Where the program cannot learn its own
// path (no /proc, in a container), the viewer is looked for where the build installs it.
#include "screen/screen_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/viewer_protocol.h"

namespace samples {

namespace {

constexpr int AnswerMilliseconds = 4000;  // a display that says nothing this long is given up

constexpr char ViewerName[] = "chart_viewer";

struct Viewer {
  pid_t pid = -1;
  int commands = -1;  // to its standard input
  int reports = -1;   // from its standard output
};
Viewer child;

bool detectionDone = false;
ScreenError detection = ScreenError::NoDisplay;

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != 0;
}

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

// The viewer ended, or is given up: it is killed if still there, and reaped.
void endViewer() {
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

ScreenError failure(ScreenError why) {
  endViewer();
  return why;
}

ScreenError startViewer() {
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
    return failure(forkError == EAGAIN || forkError == ENOMEM ? ScreenError::NoMemory
                                                              : ScreenError::NoViewer);
  }
  ::fcntl(child.commands, F_SETFL, O_NONBLOCK);
  ::fcntl(child.reports, F_SETFL, O_NONBLOCK);
  return ScreenError::Ok;
}

long millisecondsSince(const timespec& start) {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

enum class Wait { Ready, TimedOut, Interrupted };

// Waits until fd is ready for `events`, at most `milliseconds`. The ending signals are
// blocked from the look at the flag until ppoll lets them in, so one that comes in
// between still ends the wait.
Wait awaitDescriptor(int fd, short events, long milliseconds) {
  constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t ending, saved;
  sigemptyset(&ending);
  for (int s : EndingSignals) sigaddset(&ending, s);
  ::pthread_sigmask(SIG_BLOCK, &ending, &saved);
  sigset_t waitMask = saved;
  for (int s : EndingSignals) sigdelset(&waitMask, s);
  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  Wait outcome = Wait::TimedOut;
  for (;;) {
    if (screenInterruptRequested()) {
      outcome = Wait::Interrupted;
      break;
    }
    const long left = milliseconds - millisecondsSince(start);
    if (left <= 0) break;
    const timespec timeout = {left / 1000, (left % 1000) * 1'000'000};
    pollfd p = {fd, events, 0};
    const int ready = ::ppoll(&p, 1, &timeout, &waitMask);
    if (ready > 0) {
      outcome = Wait::Ready;
      break;
    }
    if (ready < 0 && errno != EINTR) break;
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return outcome;
}

// What a report byte stands for, once it is not the one awaited.
ScreenError failureReported(char report) {
  if (report == viewer::Lost) return ScreenError::Lost;
  if (report == viewer::Failed) {
    signed char code = 0;
    if (::read(child.reports, &code, 1) == 1 && code > 0)
      return static_cast<ScreenError>(-static_cast<int>(code));
  }
  return ScreenError::ViewerEnded;
}

// The viewer's end: what it reported last (a lost display, say), else a crash or a kill.
ScreenError viewerEnded() {
  char report = 0;
  const bool reported = ::read(child.reports, &report, 1) == 1;
  return failure(reported ? failureReported(report) : ScreenError::ViewerEnded);
}

// The command's bytes to the viewer. A viewer that takes nothing for the deadline is
// given up as silent.
ScreenError command(const void* bytes, std::size_t n) {
  if (child.pid < 0) return ScreenError::Lost;
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t w = ::write(child.commands, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno == EAGAIN) {
      const Wait wait = awaitDescriptor(child.commands, POLLOUT, AnswerMilliseconds);
      if (wait == Wait::Ready) continue;
      return failure(wait == Wait::TimedOut ? ScreenError::NoAnswer : ScreenError::Lost);
    }
    return viewerEnded();
  }
  return ScreenError::Ok;
}

// The next report, within the deadline: Ok when it is `awaited`. An ending signal
// leaves the viewer to the run's end (and returns NoDisplay; the caller ends the run).
ScreenError awaitReport(char awaited) {
  if (child.pid < 0) return ScreenError::Lost;
  for (;;) {
    char report = 0;
    const ssize_t r = ::read(child.reports, &report, 1);
    if (r == 1) return report == awaited ? ScreenError::Ok : failure(failureReported(report));
    if (r == 0) return failure(ScreenError::ViewerEnded);
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return viewerEnded();
    switch (awaitDescriptor(child.reports, POLLIN, AnswerMilliseconds)) {
      case Wait::Ready:
        break;
      case Wait::TimedOut:
        return failure(ScreenError::NoAnswer);
      case Wait::Interrupted:
        return failure(ScreenError::NoDisplay);
    }
  }
}

}  // namespace

ScreenError detectDisplay() {
  if (detectionDone) return detection;
  detectionDone = true;
  // Without a display named, no viewer: the run stays as light as the other programs'.
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return detection = ScreenError::NoDisplay;
  detection = startViewer();
  if (detection == ScreenError::Ok) detection = awaitReport(viewer::Detected);
  return detection;
}

ScreenError openDisplay(const char* title) {
  std::string bytes(1, viewer::OpenWindow);
  const std::size_t length = std::min<std::size_t>(std::strlen(title), 255);
  bytes.push_back(static_cast<char>(length));
  bytes.append(title, length);
  const ScreenError e = command(bytes.data(), bytes.size());
  return e != ScreenError::Ok ? e : awaitReport(viewer::Opened);
}

ScreenError presentFrame(const Framebuffer& frame) {
  std::uint8_t bytes[1 + viewer::FrameBytes];
  bytes[0] = static_cast<std::uint8_t>(viewer::Frame);
  viewer::packFrame(frame, bytes + 1);
  return command(bytes, sizeof bytes);
}

ScreenError showDisplay() {
  const char show = viewer::Show;
  return command(&show, 1);
}

DisplayEvents pumpDisplayEvents() {
  DisplayEvents events;
  if (child.pid < 0) return events;
  for (;;) {
    char report = 0;
    const ssize_t r = ::read(child.reports, &report, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EAGAIN) return events;
    if (r == 1 && report == viewer::Ended) {
      events.ended = true;
      continue;
    }
    events.lost = true;
    events.why = failure(r == 1 ? failureReported(report) : ScreenError::ViewerEnded);
    return events;
  }
}

int displayEventDescriptor() { return child.reports; }

}  // namespace samples
