#include "lib/system_console.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/stop.h"

namespace samples {

namespace {

// The signal that ends the run (SIGINT, SIGTERM, SIGHUP), 0 while none came.
volatile sig_atomic_t breakTyped = 0;

void onKeyboardBreak(int signal) { breakTyped = signal; }

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// After the break the last output gets this long to go out; a reader that has stopped
// reading cannot hold the end of the run.
constexpr long FinalWriteNanoseconds = 100'000'000;

InputIdleHook idleHook = nullptr;
void* idleContext = nullptr;

constexpr long IdleSliceNanoseconds = 20'000'000;

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

bool isCodePage866(const char* codeset) {
  return std::strcmp(codeset, "IBM866") == 0 || std::strcmp(codeset, "CP866") == 0;
}

// Whether the set reached by `converter` holds Cyrillic: the capital A of code page 866.
bool holdsCyrillic(iconv_t converter) {
  char in[1] = {static_cast<char>(0x80)};
  char out[8];
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  const bool ok = ::iconv(converter, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1);
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return ok && inLeft == 0;
}

iconv_t terminalConverter() {
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset != nullptr && isCodePage866(codeset)) return NoConverter;
  if (codeset != nullptr && *codeset != '\0') {
    const iconv_t c = ::iconv_open(codeset, "IBM866");
    if (c != NoConverter) {
      if (holdsCyrillic(c)) return c;
      ::iconv_close(c);
    }
  }
  // C, POSIX, ASCII and the like cannot show the texts at all: UTF-8 is what
  // terminals show today.
  return ::iconv_open("UTF-8", "IBM866");
}

// The ending signals blocked from the last look at the flag until a ppoll lets them in
// with waitMask(), so that one that comes just before the wait still ends it.
class BreakWindow {
 public:
  BreakWindow() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : EndingSignals) sigaddset(&ending, s);
    ::pthread_sigmask(SIG_BLOCK, &ending, &saved_);
    waitMask_ = saved_;
    for (int s : EndingSignals) sigdelset(&waitMask_, s);
  }
  ~BreakWindow() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  BreakWindow(const BreakWindow&) = delete;
  BreakWindow& operator=(const BreakWindow&) = delete;
  const sigset_t* waitMask() const { return &waitMask_; }

 private:
  sigset_t saved_, waitMask_;
};

}  // namespace

void setInputIdleHook(InputIdleHook hook, void* context) {
  idleHook = hook;
  idleContext = context;
}

long DescriptorSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  for (;;) {
    pollfd p = {fd_, POLLIN, 0};
    const timespec slice = {0, IdleSliceNanoseconds};
    const InputIdleHook hook = idleHook;
    int ready;
    {
      BreakWindow window;
      checkKeyboardBreak();
      ready = ::ppoll(&p, 1, hook != nullptr ? &slice : nullptr, window.waitMask());
    }
    if (ready < 0) {
      if (errno == EINTR) continue;  // a break is seen at the top of the loop
      *err = errno;
      return -1;
    }
    if (ready == 0) {
      if (hook != nullptr && max >= 2 && hook(idleContext)) {
        buf[0] = 13;
        buf[1] = 10;
        return 2;
      }
      continue;
    }
    const ssize_t n = ::read(fd_, buf, max);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) {
      *err = errno;
      return -1;
    }
    return static_cast<long>(n);
  }
}

DescriptorSink::DescriptorSink(int fd, bool closedAtStart)
    : fd_(fd), closed_(closedAtStart), converter_(NoConverter) {
  if (!closed_ && ::isatty(fd_)) converter_ = terminalConverter();
}

DescriptorSink::~DescriptorSink() {
  if (converts()) ::iconv_close(converter_);
}

long DescriptorSink::write(const std::uint8_t* buf, std::size_t n, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  if (!converts()) {
    return writeOnceOrBreak(fd_, buf, n, err);
  }
  // Piece by piece; a byte the terminal's set lacks shows as "?". Code page 866 is one
  // byte a character, so nothing is held back for the next write.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(buf));
  std::size_t inLeft = n;
  while (inLeft > 0) {
    char out[512];
    char* outp = out;
    std::size_t outLeft = sizeof out;
    const std::size_t r = ::iconv(converter_, &in, &inLeft, &outp, &outLeft);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG && inLeft > 0) {
      ++in;
      --inLeft;
      if (outLeft > 0) {
        *outp++ = '?';
        --outLeft;
      }
    }
    if (!writeAllOrBreak(fd_, out, static_cast<std::size_t>(outp - out), err)) return -1;
  }
  return static_cast<long>(n);
}

bool isCharacterDevice(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

void installKeyboardBreak() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onKeyboardBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait must end at a break
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : EndingSignals) {
    ::sigaction(s, &action, nullptr);
    sigaddset(&ending, s);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

void pauseForBreak(long nanoseconds) {
  {
    BreakWindow window;
    checkKeyboardBreak();
    const timespec pause = {0, nanoseconds};
    ::ppoll(nullptr, 0, &pause, window.waitMask());
  }
  checkKeyboardBreak();
}

long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  // Once the run is ending by a signal, the last output gets a moment and no more.
  const bool ending = breakTyped != 0;
  for (;;) {
    pollfd out = {fd, POLLOUT, 0};
    int ready;
    if (ending) {
      const timespec last = {0, FinalWriteNanoseconds};
      ready = ::ppoll(&out, 1, &last, nullptr);
    } else {
      BreakWindow window;
      if (breakTyped != 0) {  // noted just before: no wait at all
        errno = EINTR;
        ready = -1;
      } else {
        ready = ::ppoll(&out, 1, nullptr, window.waitMask());
      }
    }
    if (ready < 0 && errno == EINTR && !ending) {
      if (breakTyped == 0) continue;
      // The signal came while the bytes waited: they still get their moment, then the
      // run ends.
      writeOnceOrBreak(fd, bytes, n, err);
      checkKeyboardBreak();
    }
    if (ready == 0 || ready < 0) {
      *err = ready == 0 ? EAGAIN : errno;
      return -1;
    }
    const ssize_t w = ::write(fd, bytes, n);
    if (w < 0 && (errno == EINTR || errno == EAGAIN) && !ending) continue;
    if (w < 0) *err = errno;
    return static_cast<long>(w);
  }
}

bool writeAllOrBreak(int fd, const void* bytes, std::size_t n, int* err) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const long w = writeOnceOrBreak(fd, p, n, err);
    if (w < 0) return false;
    if (w == 0) {
      *err = EIO;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A flag test, no system call: every console operation makes it.
void checkKeyboardBreak() {
  if (breakTyped != 0) endBySignal(breakTyped);
}

bool keyboardBreakNoted() { return breakTyped != 0; }

}  // namespace samples
