#include "lib/program_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/run_end.h"

// The control word belongs to the native Extended; the software one leaves it alone.
#if __has_include(<fpu_control.h>) && (defined(__i386__) || defined(__x86_64__)) && \
    !SAMPLES_SOFT_EXTENDED
#include <fpu_control.h>
#define SAMPLES_X87_CONTROL 1
#endif

namespace samples {
namespace {

// Each case runs in its own child: the start changes signals, descriptors and the
// console for good.

TEST(ProgramStartDeathTest, VariableNamed87) {
  struct Case {
    const char* value;  // nullptr: not set
    int exitCode;
  };
  const Case Cases[] = {
      {nullptr, 0}, {"Y", 0}, {"y", 0}, {"yes", 0}, {"N", 255}, {"n", 255}, {"", 255}, {"1", 255},
  };
  for (const Case& c : Cases) {
    EXPECT_EXIT(
        {
          if (c.value != nullptr)
            ::setenv("87", c.value, 1);
          else
            ::unsetenv("87");
          startProgram("t");
          ::_exit(0);
        },
        testing::ExitedWithCode(c.exitCode), "")
        << (c.value != nullptr ? c.value : "(not set)");
  }
}

TEST(ProgramStartDeathTest, ClosedStandardOutputIsNotReusedAndFails) {
  EXPECT_EXIT(
      {
        ::close(1);
        startProgram("t");
        const int fd = ::open("/dev/zero", O_RDONLY);
        if (fd < 3) ::_exit(1);  // would have been the console's
        writeText("lost");
        flushConsoleAtEnd();
        ::_exit(ioErrorCode);
      },
      testing::ExitedWithCode(IoInvalidHandle), "");
}

TEST(ProgramStartDeathTest, ClosedStandardInputFailsTheFirstRead) {
  EXPECT_EXIT(
      {
        ::close(0);
        startProgram("t");
        if (readInteger() != 0) ::_exit(1);
        ::_exit(ioErrorCode);
      },
      testing::ExitedWithCode(IoInvalidHandle), "");
}

[[noreturn]] void startAndJudgeSignals() {
  ::signal(SIGINT, SIG_IGN);  // inherited from a shell's background job
  sigset_t inherited;         // and blocked, as a parent may leave it
  sigemptyset(&inherited);
  sigaddset(&inherited, SIGINT);
  ::sigprocmask(SIG_BLOCK, &inherited, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  startProgram("t");
  struct sigaction intAction;
  struct sigaction pipeAction;
  ::sigaction(SIGINT, nullptr, &intAction);
  ::sigaction(SIGPIPE, nullptr, &pipeAction);
  sigset_t blocked;
  ::sigprocmask(SIG_SETMASK, nullptr, &blocked);
  const bool ok = intAction.sa_handler != SIG_IGN && intAction.sa_handler != SIG_DFL &&
                  (intAction.sa_flags & SA_RESTART) == 0 && sigismember(&blocked, SIGINT) == 0 &&
                  pipeAction.sa_handler == SIG_IGN;
  ::_exit(ok ? 0 : 1);
}

TEST(ProgramStartDeathTest, SignalsAsTheConsoleNeedsThem) {
  EXPECT_EXIT(startAndJudgeSignals(), testing::ExitedWithCode(0), "");
}

#ifdef SAMPLES_X87_CONTROL
TEST(ProgramStartDeathTest, RoundsToNearestWith64BitSignificands) {
  EXPECT_EXIT(
      {
        fpu_control_t cw = _FPU_DEFAULT & ~(_FPU_RC_ZERO | _FPU_EXTENDED);
        cw |= _FPU_RC_ZERO | _FPU_DOUBLE;
        _FPU_SETCW(cw);
        startProgram("t");
        _FPU_GETCW(cw);
        ::_exit((cw & (_FPU_RC_ZERO | _FPU_EXTENDED)) == (_FPU_RC_NEAREST | _FPU_EXTENDED) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
#endif

TEST(ProgramStart, KeepsTheNameForDiagnostics) {
  // Only the name: the rest of the start is for children (above).
  EXPECT_EXIT(
      {
        startProgram("gen_normal");
        ::_exit(std::string(programName()) == "gen_normal" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace samples
