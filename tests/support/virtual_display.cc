/*
 * Starts an Xvfb child, learns its display number through a pipe, and ends and reaps it with the
 * object. The waiting helper polls the child under a time limit and is shared by both ways of
 * stopping the server. Viewers are found separately, by matching each process's executable and
 * environment under /proc.
 */
#include "tests/support/virtual_display.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace samples_test {

void sleepMs(int ms) {
  // nanosleep wants less than a second in the second field: 1500 ms becomes 1 s and 500000000 ns.
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

std::optional<int> waitExit(pid_t pid, int timeoutMs) {
  // A limit of 0 still checks once. Only the sleeps are counted, so the real wait can be somewhat
  // longer.
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    int status = 0;
    // Death by a signal is reported as a shell does: signal 9 gives 137.
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    sleepMs(10);
  }
  ::kill(pid, SIGKILL);
  // This blocking wait reaps the killed child, which would otherwise remain a zombie.
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

std::string commandOutput(const std::string& command) {
  std::string s;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
    pclose(p);
  }
  return s;
}

VirtualDisplay::VirtualDisplay(const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    // The pipe's write end has no close-on-exec flag, so Xvfb inherits it under this same number.
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    // When exec fails, leaving closes the child's write end, and the parent reads end of file
    // instead of a number.
    _exit(127);
  }
  // The parent must drop its own copy of the write end, or it would never see end of file from a
  // dead child.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The ten seconds apply to each byte, not to the whole number. The bytes "99" and a newline give
  // the name ":99".
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Any exit status, even 0, makes the optional true; only a server that had to be killed fails
    // the test.
    if (!waitExit(pid_, 5000)) ADD_FAILURE() << "Xvfb did not end";
  }
}

void VirtualDisplay::kill() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitExit(pid_, 5000);
  }
  // With the pid cleared, the destructor and a second call do not signal a process id that may
  // have been reused.
  pid_ = -1;
}

std::vector<pid_t> viewersOn(const std::string& display) {
  std::vector<pid_t> found;
  const std::string viewer = SAMPLES_BIN_DIR "/chart_viewer";
  // The NUL on both sides makes the match exact: ":1" does not match ":10", nor a variable whose
  // name merely ends in DISPLAY.
  const std::string wanted = std::string(1, '\0') + "DISPLAY=" + display + '\0';
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char exe[4096];
    const ssize_t n = readlink(("/proc/" + name + "/exe").c_str(), exe, sizeof exe - 1);
    // An unreadable link, as for a process that has just ended, is skipped; readlink adds no
    // terminator, so n bounds the string.
    if (n <= 0 || std::string(exe, static_cast<std::size_t>(n)) != viewer) continue;
    // The leading NUL lets the first variable match the same pattern as the later ones.
    std::string environ(1, '\0');
    if (FILE* f = std::fopen(("/proc/" + name + "/environ").c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        environ.append(buffer, got);
      std::fclose(f);
    }
    if (environ.find(wanted) != std::string::npos)
      found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
  }
  closedir(proc);
  return found;
}

// Whether no chart viewer is left on `display` within two seconds.
bool noViewerLeft(const std::string& display) {
  for (int attempt = 0; attempt < 20; ++attempt, sleepMs(100))
    if (viewersOn(display).empty()) return true;
  return false;
}

}  // namespace samples_test
