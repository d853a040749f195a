#include "lib/system_console.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/keyboard_break.h"
#include "lib/stop.h"

namespace samples {

namespace {

InputIdleHook idleHook = nullptr;
void* idleContext = nullptr;
int idleDescriptor = -1;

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

}  // namespace

void setInputIdleHook(InputIdleHook hook, void* context, int descriptor) {
  idleHook = hook;
  idleContext = context;
  idleDescriptor = descriptor;
}

long DescriptorSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  for (;;) {
    const InputIdleHook hook = max >= 2 ? idleHook : nullptr;
    const bool watching = hook != nullptr && idleDescriptor >= 0;
    pollfd p[2] = {{fd_, POLLIN, 0}, {idleDescriptor, POLLIN, 0}};
    const timespec slice = {0, IdleSliceNanoseconds};
    const int ready =
        pollLettingBreakIn(p, watching ? 2 : 1, hook != nullptr && !watching ? &slice : nullptr);
    if (ready < 0 && errno == EINTR) checkKeyboardBreak();
    if (ready < 0) {
      if (errno == EINTR) continue;  // another signal
      *err = errno;
      return -1;
    }
    const bool hookDue = watching ? p[1].revents != 0 : ready == 0 && hook != nullptr;
    if (watching && (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      idleDescriptor = -1;  // a connection gone for good: back to slices, never a busy loop
    if (hookDue && hook(idleContext)) {
      buf[0] = 13;
      buf[1] = 10;
      return 2;
    }
    if (p[0].revents == 0) continue;
    const ssize_t n = ::read(fd_, buf, max);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) {
      *err = errno;
      return -1;
    }
    if (n == 0) {
      // The end of a terminal's input may be its hangup (the terminal closed). The SIGHUP
      // that comes with it may have been noted during this very read; and where the
      // signal goes to the session's leader alone, the hangup itself ends the run as
      // that signal does.
      checkKeyboardBreak();
      if ((p[0].revents & POLLHUP) != 0 && isCharacterDevice(fd_)) endBySignal(SIGHUP);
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
  if (!converts()) return writeOnceOrBreak(fd_, buf, n, err);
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

}  // namespace samples
