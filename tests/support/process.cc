#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef SAMPLES_BIN_DIR
#define SAMPLES_BIN_DIR "."
#endif

namespace samples_test {

namespace {

double now() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Everything the child needs, built before fork: after it only exec-safe calls run.
struct ChildPlan {
  std::vector<std::string> argvStrings;  // the launcher's words, then the program's path
  std::vector<char*> argv;
  std::vector<std::string> envStrings;
  std::vector<char*> envp;
  std::string cwd;
};

ChildPlan makePlan(const std::string& program, const RunOptions& options) {
  ChildPlan plan;
  plan.argvStrings = programCommand(program);
  for (const std::string& arg : options.args) plan.argvStrings.push_back(arg);
  for (std::string& s : plan.argvStrings) plan.argv.push_back(s.data());
  plan.argv.push_back(nullptr);
  plan.cwd = options.cwd;
  std::vector<std::pair<std::string, std::string>> env = {
      {"PATH", "/usr/bin:/bin"}, {"LANG", "C"}, {"LC_ALL", "C"}};
  // Sanitizer builds keep their settings, so a report never looks like an exit code.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.emplace_back(name, value);
  }
  for (const auto& [name, value] : options.env) {
    bool replaced = false;
    for (auto& entry : env) {
      if (entry.first == name) {
        entry.second = value;
        replaced = true;
      }
    }
    if (!replaced) env.emplace_back(name, value);
  }
  for (const auto& [name, value] : env) plan.envStrings.push_back(name + "=" + value);
  for (std::string& s : plan.envStrings) plan.envp.push_back(s.data());
  plan.envp.push_back(nullptr);
  return plan;
}

// In the child, after fork: the signal state of a fresh shell's child, then exec.
[[noreturn]] void execChild(ChildPlan& plan) {
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!plan.cwd.empty() && ::chdir(plan.cwd.c_str()) != 0) ::_exit(126);
  // A launcher's first word may be a bare command name, looked up on PATH.
  ::execvpe(plan.argv[0], plan.argv.data(), plan.envp.data());
  ::_exit(127);
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void ignoreSigpipeHere() {
  // Writing to the stdin of a child that has ended must fail, not kill the test.
  static const bool done = [] {
    ::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)done;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is there; false at the end (or EIO, a pty whose other side is gone).
bool drainInto(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r > 0) {
      out.append(buf, static_cast<std::size_t>(r));
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

// Writes what the descriptor takes now; false when it refuses for good.
bool pushFrom(int fd, std::string& pending) {
  while (!pending.empty()) {
    const ssize_t w = ::write(fd, pending.data(), pending.size());
    if (w > 0) {
      pending.erase(0, static_cast<std::size_t>(w));
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
  return true;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The shared watch loop. `in` gets `pending` (and the typing steps' bytes, searched
// for in `shown`); `outs` are read into their strings until the end; the child is
// reaped, signalled on time, killed at the deadline.
struct Watch {
  pid_t pid = -1;
  int in = -1;
  bool closeInWhenDone = true;
  std::string pending;
  std::vector<std::pair<int*, std::string*>> outs;
  const RunOptions* options = nullptr;
  std::string* shown = nullptr;  // where the typing steps look
  bool signalGroup = false;
  bool holdOut = false;  // standard output (outs[0]) is not read while the child runs
};

RunResult watch(Watch& w) {
  RunResult result;
  const double start = now();
  const double deadline = start + w.options->timeoutSeconds;
  bool sigintSent = false;
  bool reaped = false;
  double drainDeadline = 0;
  std::size_t step = 0, searchFrom = 0;
  int status = 0;
  for (;;) {
    if (w.shown != nullptr) {
      while (step < w.options->steps.size()) {
        const TypingStep& s = w.options->steps[step];
        const std::size_t at = w.shown->find(s.waitFor, searchFrom);
        if (at == std::string::npos) break;
        searchFrom = at + s.waitFor.size();
        w.pending += s.send;
        ++step;
      }
    }
    if (w.in >= 0 && !pushFrom(w.in, w.pending)) closeFd(w.in);
    if (w.in >= 0 && w.pending.empty() && w.closeInWhenDone &&
        (w.shown == nullptr || step >= w.options->steps.size()))
      closeFd(w.in);

    const double t = now();
    if (!sigintSent && w.options->sigintAfterSeconds >= 0 &&
        t >= start + w.options->sigintAfterSeconds && !reaped) {
      ::kill(w.signalGroup ? -w.pid : w.pid, w.options->signalSent);
      sigintSent = true;
    }
    if (!reaped && t >= deadline) {
      ::kill(w.pid, SIGKILL);
      ::waitpid(w.pid, &status, 0);
      reaped = true;
      result.timedOut = true;
      drainDeadline = t;  // take what is there, wait no more
    }
    if (!reaped) {
      const pid_t r = ::waitpid(w.pid, &status, WNOHANG);
      if (r == w.pid) {
        reaped = true;
        // A pipe still held by some other process must not hold the test.
        drainDeadline = t + 2.0;
      }
    }

    pollfd fds[4];
    int n = 0;
    const bool holding = w.holdOut && !reaped;
    for (auto& [fd, text] : w.outs) {
      if (*fd >= 0 && !(holding && fd == w.outs[0].first)) fds[n++] = {*fd, POLLIN, 0};
    }
    const bool writing = w.in >= 0 && !w.pending.empty();
    if (writing) fds[n++] = {w.in, POLLOUT, 0};
    if (reaped) {
      if (w.in >= 0) closeFd(w.in);
      bool open = false;
      for (auto& [fd, text] : w.outs) {
        if (*fd >= 0 && !drainInto(*fd, *text)) closeFd(*fd);
        open = open || *fd >= 0;
      }
      if (!open || now() >= drainDeadline) break;
    }
    ::poll(fds, static_cast<nfds_t>(n), 20);
    for (auto& [fd, text] : w.outs) {
      if (holding && fd == w.outs[0].first) continue;
      if (*fd >= 0 && !drainInto(*fd, *text)) closeFd(*fd);
    }
  }
  for (auto& [fd, text] : w.outs) closeFd(*fd);
  closeFd(w.in);
  result.exitCode = result.timedOut ? -1 : exitCodeOf(status);
  return result;
}

}  // namespace

std::string programPath(const std::string& program) {
  return std::string(SAMPLES_BIN_DIR) + "/" + program;
}

std::vector<std::string> programLauncher() {
  std::vector<std::string> words;
  const char* launcher = std::getenv("SAMPLES_PROGRAM_LAUNCHER");
  if (launcher == nullptr) return words;
  std::string word;
  for (const char* p = launcher;; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

std::vector<std::string> programCommand(const std::string& program) {
  std::vector<std::string> words = programLauncher();
  words.push_back(programPath(program));
  return words;
}

RunResult runProgram(const std::string& program, std::string_view stdinBytes,
                     const RunOptions& options) {
  ignoreSigpipeHere();
  ChildPlan plan = makePlan(program, options);
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  const bool pipeIn = options.stdinPath.empty();
  RunResult failed;
  failed.err = "runProgram: pipe failed";
  if ((pipeIn && ::pipe2(inPipe, O_CLOEXEC) != 0) || ::pipe2(outPipe, O_CLOEXEC) != 0 ||
      ::pipe2(errPipe, O_CLOEXEC) != 0)
    return failed;

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (pipeIn) {
      ::dup2(inPipe[0], 0);
    } else {
      const int fd = ::open(options.stdinPath.c_str(), O_RDONLY);
      if (fd < 0) ::_exit(126);
      if (fd != 0) {
        ::dup2(fd, 0);
        ::close(fd);
      }
    }
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    if (options.closeStdout) ::close(1);
    execChild(plan);
  }
  for (int* fd : {&inPipe[0], &outPipe[1], &errPipe[1]}) closeFd(*fd);
  if (pid < 0) {
    for (int* fd : {&inPipe[1], &outPipe[0], &errPipe[0]}) closeFd(*fd);
    failed.err = "runProgram: fork failed";
    return failed;
  }
  if (options.brokenStdout) closeFd(outPipe[0]);
  if (options.stdoutUnread) ::fcntl(outPipe[0], F_SETPIPE_SZ, 4096);

  RunResult result;
  Watch w;
  w.pid = pid;
  w.in = inPipe[1];
  if (w.in >= 0) setNonBlocking(w.in);
  w.closeInWhenDone = !options.keepStdinOpen;
  w.pending.assign(stdinBytes.data(), stdinBytes.size());
  w.options = &options;
  for (int fd : {outPipe[0], errPipe[0]}) {
    if (fd >= 0) setNonBlocking(fd);
  }
  w.outs = {{&outPipe[0], &result.out}, {&errPipe[0], &result.err}};
  w.holdOut = options.stdoutUnread;
  const RunResult status = watch(w);
  result.exitCode = status.exitCode;
  result.timedOut = status.timedOut;
  return result;
}

RunResult runInPty(const std::string& program, std::string_view typed, const RunOptions& options) {
  ignoreSigpipeHere();
  ChildPlan plan = makePlan(program, options);
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) execChild(plan);
  RunResult result;
  if (pid < 0) {
    result.err = "runInPty: forkpty failed";
    return result;
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  setNonBlocking(master);
  // One descriptor both ways: the writing side must not close it, the reading side does.
  int reader = master;
  Watch w;
  w.pid = pid;
  w.in = ::dup(master);
  setNonBlocking(w.in);
  w.closeInWhenDone = false;
  w.pending.assign(typed.data(), typed.size());
  w.options = &options;
  w.outs = {{&reader, &result.out}};
  w.shown = &result.out;
  w.signalGroup = true;  // as the terminal's Ctrl-C would
  const RunResult status = watch(w);
  result.exitCode = status.exitCode;
  result.timedOut = status.timedOut;
  return result;
}

}  // namespace samples_test
