/*
 * Collects what a test needs and cannot have, in two separate lists that decide between a skip and
 * a failure. Build features are looked up in a set of words, merged once from the compiled-in list
 * and the launcher's report; tools are searched for on PATH, and other facts come from the caller.
 * The Needs methods return the object itself, so calls chain and one message can name several
 * lacks.
 */
#include "tests/support/skip.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

#ifndef SAMPLES_BUILD_LACKS
#error "tests/CMakeLists.txt defines SAMPLES_BUILD_LACKS for the programs of this build"
#endif

namespace samples_test {
namespace {

// These spellings are matched exactly against the build's list and the launcher's answer; a word
// changed on one side only makes the lack go unnoticed, and the test runs.
const char* word(BuildFeature f) {
  switch (f) {
    case BuildFeature::X11:
      return "x11";
    case BuildFeature::X11Viewer:
      return "x11-viewer";
    case BuildFeature::Png:
      return "png";
    case BuildFeature::Locks:
      return "locks";
    case BuildFeature::LineEditor:
      return "line-editor";
    case BuildFeature::Ibm866:
      return "ibm866";
    case BuildFeature::BusySignals:
      return "busy-signals";
    case BuildFeature::Signals:
      return "signals";
    case BuildFeature::Terminal:
      return "terminal";
    case BuildFeature::PosixFiles:
      return "posix-files";
    case BuildFeature::ArgumentBytes:
      return "argument-bytes";
  }
  return "?";
}

void addWords(const std::string& text, std::set<std::string>* words) {
  std::istringstream in(text);
  for (std::string w; in >> w;) words->insert(w);
}

// The launcher's answer to --build-lacks, or "" when it gives none (exits non-zero).
std::string launcherReport() {
#ifdef _WIN32
  return "";  // the Windows build's tests run its own programs, with no launcher
#else
  const std::vector<std::string> launcher = programLauncher();
  if (launcher.empty()) return "";
  std::string command;
  for (const std::string& w : launcher) {
    // Each word is single-quoted for the shell popen starts, so blanks and $ stay literal. A quote
    // inside closes, escapes and reopens: it's becomes 'it'\''s'.
    command += '\'';
    for (char c : w) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "' ";
  }
  command += "--build-lacks 2>/dev/null";
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return "";
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  // Output counts only after a normal exit with 0; text printed before a failure is dropped.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
#endif
}

// Built on first use and kept for the process, so the launcher is asked at most once and later
// changes to its variable have no effect here.
const std::set<std::string>& lackedFeatures() {
  static const std::set<std::string> lacks = [] {
    std::set<std::string> words;
    addWords(SAMPLES_BUILD_LACKS, &words);
    addWords(launcherReport(), &words);
    return words;
  }();
  return lacks;
}

// With PATH unset nothing is found; empty entries are passed over, not taken as the current
// directory.
bool onPath(const std::string& command) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
#ifdef _WIN32
  for (std::string dir; std::getline(dirs, dir, ';');)
    if (!dir.empty() && std::filesystem::exists(dir + "/" + command + ".exe")) return true;
#else
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + command).c_str(), X_OK) == 0) return true;
#endif
  return false;
}

void append(std::string* list, const std::string& item) {
  if (!list->empty()) *list += ", ";
  *list += item;
}

}  // namespace

Needs& Needs::tools(std::initializer_list<const char*> commands) {
  for (const char* c : commands)
    if (!onPath(c)) append(&machineLacks_, std::string("the tool ") + c);
  return *this;
}

Needs& Needs::machine(bool present, const std::string& what) {
  if (!present) append(&machineLacks_, what);
  return *this;
}

Needs& Needs::build(BuildFeature feature) {
  if (lackedFeatures().count(word(feature)) != 0) append(&buildLacks_, word(feature));
  return *this;
}

// Bypasses the word set: the caller has already decided, and what goes into the message as given.
Needs& Needs::build(bool present, const std::string& what) {
  if (!present) append(&buildLacks_, what);
  return *this;
}

// Only the exact value "1" counts; "true" or "01" leaves missing tools as skips.
bool machineMustBeComplete() {
  const char* v = std::getenv("SAMPLES_MACHINE_COMPLETE");
  return v != nullptr && std::string(v) == "1";
}

}  // namespace samples_test
