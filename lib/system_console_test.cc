/*
 * Runs the console's input and output over real pipes, a pseudo-terminal and /dev/null, and checks
 * the counts, bytes and errno values that come back. The idle hook is one setting for the whole
 * process, so a test that installs it must clear it before it ends, or later reads would call it
 * with a dead context. The keyboard break tests end a process, so they run as death tests in a
 * child.
 */
#include "lib/system_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "lib/keyboard_break.h"
#include "tests/support/bytes.h"
#include "tests/support/skip.h"

namespace samples {
namespace {

using samples_test::BuildFeature;
using samples_test::hexBytes;
using samples_test::Needs;
using samples_test::systemConvertsCodePage866;

class Pipe {
 public:
  // On failure both ends become -1, which the destructor skips.
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }
  // ASSERT_EQ needs a function returning void, and a failure leaves put alone: the calling test
  // goes on.
  void put(const std::string& s) const {
    ASSERT_EQ(static_cast<ssize_t>(s.size()), ::write(fds_[1], s.data(), s.size()));
  }

 private:
  // Owned here and closed by the destructor, so a Pipe goes by reference: a copy would close the
  // same descriptors again.
  int fds_[2];
};

// One read of at most 256 bytes, to be called after the write: on an empty pipe with its writer
// open it would block. End and failure both give an empty string.
std::string readSome(int fd) {
  char buf[256];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(DescriptorSource, ReadsWhatIsThere) {
  Pipe p;
  p.put("5\n");
  DescriptorSource source(p.readEnd(), false);
  std::uint8_t buf[64];
  int err = 0;
  EXPECT_EQ(2, source.read(buf, sizeof buf, &err));
  EXPECT_EQ('5', buf[0]);
}

// Input is waiting in the pipe, so -1 shows that the flag is judged before the descriptor is read.
TEST(DescriptorSource, ClosedAtStartFailsAsABadDescriptor) {
  Pipe p;
  p.put("5\n");
  DescriptorSource source(p.readEnd(), true);
  std::uint8_t buf[64];
  int err = 0;
  EXPECT_EQ(-1, source.read(buf, sizeof buf, &err));
  EXPECT_EQ(EBADF, err);
}

struct HookCount {
  int calls = 0;
  int endAt = 0;  // the call that ends the wait
};

// The count is raised before it is compared: with endAt 3 the answers are false, false, true, and
// endAt 0 never matches.
bool countingHook(void* context) {
  auto* h = static_cast<HookCount*>(context);
  return ++h->calls == h->endAt;
}

// Nothing is written and the writer stays open, so each poll runs out its 20 ms slice and calls
// the hook. The third call returns true, and the read hands over 13, 10.
TEST(DescriptorSource, IdleHookThatEndsTheWaitGivesALineEnd) {
  Pipe p;
  HookCount hook{0, 3};
  setInputIdleHook(countingHook, &hook);
  DescriptorSource source(p.readEnd(), false);
  std::uint8_t buf[64];
  int err = 0;
  const long n = source.read(buf, sizeof buf, &err);
  setInputIdleHook(nullptr, nullptr);
  // A failed read gives -1, which as a string length would become a huge number.
  EXPECT_EQ("0D 0A", hexBytes(std::string(reinterpret_cast<char*>(buf), n > 0 ? n : 0)));
  EXPECT_EQ(3, hook.calls);
}

// endAt 1 would end the wait at the very first call, so three bytes and no calls show that ready
// input comes first.
TEST(DescriptorSource, IdleHookWaitsForTypedInputToo) {
  Pipe p;
  p.put("7\r\n");
  HookCount hook{0, 1};
  setInputIdleHook(countingHook, &hook);
  DescriptorSource source(p.readEnd(), false);
  std::uint8_t buf[64];
  int err = 0;
  const long n = source.read(buf, sizeof buf, &err);
  setInputIdleHook(nullptr, nullptr);
  EXPECT_EQ(3, n);
  EXPECT_EQ(0, hook.calls);
}

// A hook on a descriptor: called once per byte that comes in on it, never on a timer.
bool byteHook(void* context) {
  auto* h = static_cast<std::pair<int, HookCount>*>(context);
  char c;
  // Takes a single byte; whatever is left keeps the descriptor readable and wakes the next poll.
  if (::read(h->first, &c, 1) != 1) return false;
  return ++h->second.calls == h->second.endAt;
}

TEST(DescriptorSource, HookOnADescriptorRunsOnlyWhenItHasSomething) {
  Pipe display, typed;
  std::pair<int, HookCount> hook{display.readEnd(), {0, 2}};
  setInputIdleHook(byteHook, &hook, display.readEnd());
  DescriptorSource source(typed.readEnd(), false);
  std::uint8_t buf[64];
  int err = 0;
  // Nothing on either for a while, then a typed line: no call meanwhile.
  std::thread typist([&typed] {
    // Longer than seven 20 ms slices, so a hook run by the timer would have been called by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    typed.put("7\r\n");
  });
  // EXPECT, not ASSERT: leaving before the join would destroy a running thread and terminate the
  // program.
  EXPECT_EQ(3, source.read(buf, sizeof buf, &err));
  typist.join();
  EXPECT_EQ(0, hook.second.calls);
  // Two bytes on the descriptor: the second call ends the wait.
  display.put("xy");
  const long n = source.read(buf, sizeof buf, &err);
  setInputIdleHook(nullptr, nullptr);
  EXPECT_EQ("0D 0A", hexBytes(std::string(reinterpret_cast<char*>(buf), n > 0 ? n : 0)));
  EXPECT_EQ(2, hook.second.calls);
}

// 80 and E9 lie outside ASCII, so a conversion would show in the result.
TEST(DescriptorSink, PipeGetsTheBytesUnchanged) {
  Pipe p;
  DescriptorSink sink(p.writeEnd(), false);
  EXPECT_FALSE(sink.converts());
  const std::uint8_t text[] = {0x80, 0xE9, 13, 10};
  int err = 0;
  EXPECT_EQ(4, sink.write(text, sizeof text, &err));
  EXPECT_EQ("80 E9 0D 0A", hexBytes(readSome(p.readEnd())));
}

TEST(DescriptorSink, ClosedAtStartFailsAsABadDescriptor) {
  Pipe p;
  DescriptorSink sink(p.writeEnd(), true);
  const std::uint8_t text[] = {'a'};
  int err = 0;
  EXPECT_EQ(-1, sink.write(text, 1, &err));
  EXPECT_EQ(EBADF, err);
}

// The test runs in the C locale, whose set has no Cyrillic: the terminal gets UTF-8.
TEST(DescriptorSink, TerminalInTheCLocaleShowsUtf8) {
  SAMPLES_SKIP_UNLESS(
      Needs()
          .build(BuildFeature::Ibm866)
          .machine(systemConvertsCodePage866(), "an IBM866 converter in the system's iconv"));
  int master = -1, slave = -1;
  ASSERT_EQ(0, ::openpty(&master, &slave, nullptr, nullptr, nullptr));
  {
    // The inner scope destroys the sink, and with it the converter, before the slave is closed.
    DescriptorSink sink(slave, false);
    EXPECT_TRUE(sink.converts());
    // "Ара" and a box corner, code page 866: 80 A0 E0 C9.
    const std::uint8_t text[] = {0x80, 0xA0, 0xE0, 0xC9, 'A'};
    int err = 0;
    // The count is of source bytes: 5 are taken although 2 + 2 + 2 + 3 + 1 = 10 go out.
    EXPECT_EQ(5, sink.write(text, sizeof text, &err));
    EXPECT_EQ("D0 90 D0 B0 D1 80 E2 95 94 41", hexBytes(readSome(master)));
  }
  ::close(slave);
  ::close(master);
}

TEST(IsCharacterDevice, DevNullIsAPipeIsNot) {
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_TRUE(isCharacterDevice(null));
  ::close(null);
  Pipe p;
  EXPECT_FALSE(isCharacterDevice(p.readEnd()));
}

// Status 0 would mean that checkKeyboardBreak returned; 255 also shows that installing the break
// overrides an inherited SIG_IGN.
TEST(KeyboardBreakDeathTest, PendingBreakEndsTheRunWith255) {
  EXPECT_EXIT(
      {
        ::signal(SIGINT, SIG_IGN);  // as inherited by a job started with &
        installKeyboardBreak();
        ::raise(SIGINT);  // noted: acted on at the next console operation
        checkKeyboardBreak();
        ::_exit(0);
      },
      testing::ExitedWithCode(255), "");
}

TEST(KeyboardBreakDeathTest, NoBreakNoEnd) {
  EXPECT_EXIT(
      {
        installKeyboardBreak();
        checkKeyboardBreak();
        ::_exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// The statuses tell the outcomes apart: 2 for no pipe, 1 for a read that returned, 255 for the
// break. The parent holds the write end open, so the read cannot finish by end of input.
TEST(KeyboardBreakDeathTest, BreakDuringABlockedReadEndsTheRunWith255) {
  EXPECT_EXIT(
      {
        installKeyboardBreak();
        int fds[2];
        if (::pipe(fds) != 0) ::_exit(2);
        const pid_t parent = ::getpid();
        if (::fork() == 0) {  // types Ctrl-C while the read waits
          ::usleep(100000);
          ::kill(parent, SIGINT);
          ::_exit(0);
        }
        DescriptorSource source(fds[0], false);
        std::uint8_t buf[8];
        int err = 0;
        source.read(buf, sizeof buf, &err);  // nothing comes: only the break ends it
        ::_exit(1);
      },
      testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace samples
