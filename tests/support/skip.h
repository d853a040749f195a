// The one way a test skips. A test may need what the build under test lacks, or what
// this machine lacks, and the two differ:
// - The build's lacks are known and stated: the ARM cross build has no X11, no libpng,
//   no line editor and, on the emulator's C library, no IBM866 converter; the browser
//   build's file system takes no locks, and it has no X11, no libpng and no line editor
//   of its own; the Windows build under wine has no POSIX signals, no POSIX terminal
//   and no POSIX file system of its own, and its chart window is wine's X client. The
//   test skips, always.
// - The machine's lacks are accidents: a tool such as Xvfb or xwd not installed, a
//   right that is not given (a mount namespace, running as nobody). The test skips, but
//   where the machine is set up for every test (the test command sets
//   SAMPLES_MACHINE_COMPLETE=1 after scripts/setup.sh test), it fails instead, so that a
//   run cannot quietly shrink.
// The build's lacks are the configure's (tests/CMakeLists.txt) and those the launcher
// reports: a launcher that runs another build of the programs answers
// `LAUNCHER --build-lacks` with the words of BuildFeature below (web/test/launch.sh); a
// launcher that cannot answer (an emulator exits non-zero) reports nothing.
#ifndef TESTS_SUPPORT_SKIP_H_
#define TESTS_SUPPORT_SKIP_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace samples_test {

// Whether the suite (tests and programs alike, one preset builds both) runs under
// AddressSanitizer, which reserves more address space than any limit and reads /proc.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool AddressSanitizer = false;
#endif

// What the programs under test can be built without, and the launcher's word for it.
enum class BuildFeature {
  X11,            // "x11": the chart in an X window
  X11Viewer,      // "x11-viewer": the chart viewer an X client of this machine's own (not
                  // wine's): it tells a display that breaks or never answers, takes the
                  // events another client sends it, sleeps on its connection, lives under
                  // the program's resource limits, and is found by its path
  Png,            // "png": the chart as a PNG picture (--png)
  Locks,          // "locks": the lock between runs in one directory
  LineEditor,     // "line-editor": typed answers edited on a native terminal (libedit)
  Ibm866,         // "ibm866": iconv's IBM866 converter in the C library
  BusySignals,    // "busy-signals": a signal that ends a run while it computes or is held
  Signals,        // "signals": POSIX signals sent to the program (SIGINT, SIGTERM, SIGHUP)
                  // and those it ignores (SIGXFSZ)
  Terminal,       // "terminal": a POSIX terminal's line discipline (Ctrl-D ends the input)
  PosixFiles,     // "posix-files": what a POSIX file system has and Windows does not, as the
                  // programs see it: symbolic links, FIFOs, permission bits judged for
                  // another user, immutable files, a removed current directory, a mount of
                  // the run's own
  ArgumentBytes,  // "argument-bytes": command-line arguments reach the program as the
                  // bytes given (under wine they pass through the ANSI code page)
};

// What one test needs; empty lacks mean it can run.
class Needs {
 public:
  Needs& tools(std::initializer_list<const char*> commands);  // each found on PATH
  Needs& machine(bool present, const std::string& what);      // a right or facility
  Needs& build(BuildFeature feature);
  Needs& build(bool present, const std::string& what);  // a property of this build
  const std::string& buildLacks() const { return buildLacks_; }
  const std::string& machineLacks() const { return machineLacks_; }

 private:
  std::string buildLacks_, machineLacks_;  // ", "-separated
};

// SAMPLES_MACHINE_COMPLETE=1 in the environment.
bool machineMustBeComplete();

}  // namespace samples_test

// In a test's body: skips the test when `needs` lacks anything (or fails it, see above).
#define SAMPLES_SKIP_UNLESS(needs)                                                   \
  do {                                                                               \
    const ::samples_test::Needs samples_needs_ = (needs);                            \
    if (!samples_needs_.buildLacks().empty())                                        \
      GTEST_SKIP() << "the build under test has no " << samples_needs_.buildLacks(); \
    if (!samples_needs_.machineLacks().empty()) {                                    \
      if (::samples_test::machineMustBeComplete())                                   \
        GTEST_FAIL() << "this machine lacks " << samples_needs_.machineLacks()       \
                     << " (SAMPLES_MACHINE_COMPLETE=1: every test must run here)";   \
      GTEST_SKIP() << "this machine lacks " << samples_needs_.machineLacks();        \
    }                                                                                \
  } while (false)

#endif  // TESTS_SUPPORT_SKIP_H_
