// The console's system side in the browser build. Standard input and output belong to
// the host of the module (the page's terminal, or the command-line runner's process):
// the host object `Module.samplesHost` reads a line typed or piped in, takes the bytes
// written, says whether output goes to a terminal and is told how the run ended.
//
// A read waits for the host without blocking the page: the module is built with Asyncify
// and the read suspends it until the host's promise settles. A break is acted upon at
// the next console operation, as in the native build.
#include "lib/system_console.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lib/keyboard_break.h"
#include "lib/stop.h"

namespace samples {

namespace {

// Host failures come back as small negative numbers; these are the errno values the
// console turns into ioErrorCode.
int errnoOfHost(int code) {
  switch (code) {
    case -2:
      return EPIPE;
    case -3:
      return ENOSPC;
    case -4:
      return EBADF;
    case -5:
      return EISDIR;
    case -6:
      return EAGAIN;
    default:
      return EIO;
  }
}

}  // namespace

}  // namespace samples

// The bodies are JavaScript.
// clang-format off
// Up to max bytes of input: the count, 0 at the end of the input, a negative host code.
// The host has one input and one output: fd is always 0 or 1.
EM_ASYNC_JS(int, samplesHostRead, (int fd, std::uint8_t* buf, int max), {
  const bytes = await Module.samplesHost.read(max);
  if (typeof bytes === 'number') return bytes;
  HEAPU8.set(bytes.subarray(0, max), buf);
  return Math.min(bytes.length, max);
});

// The count written, or a negative host code. While the output takes no bytes (the
// runner's full pipe) the host answers with a promise, and the module waits for it
// through Asyncify (samplesHostWrite is among the link's asynchronous imports).
EM_JS(int, samplesHostWrite, (int fd, const std::uint8_t* buf, int n), {
  const written = Module.samplesHost.write(HEAPU8.slice(buf, buf + n));
  if (typeof written === 'number') return written;
  return Asyncify.handleSleep((wakeUp) => { written.then(wakeUp); });
});

EM_JS(int, samplesHostIsTerminal, (), { return Module.samplesHost.isTerminal() ? 1 : 0; });

// The run ends here: the host is told, and the module is suspended for good (an
// asynchronous import whose wait never ends), so that no exit status is thrown out of
// a resumed read into the page as a promise rejection no one handles.
EM_JS(void, samplesHostExit, (int code), {
  Module.samplesHost.exit(code);
  Asyncify.handleSleep(() => {});
});

// The file-creation mask of the host's process (022 where it has none).
EM_JS(int, samplesHostUmask, (), {
  const host = Module.samplesHost;
  return host && host.umask ? host.umask() : 0o022;
});
// clang-format on

namespace samples {

namespace {

// Emscripten's C library starts with a mask of 0777, so that a file made "0666 & ~mask"
// (a sample file that sample_text writes beside its name and renames) would have no
// permissions at all: the module takes its host's mask before main.
[[maybe_unused]] const bool umaskTaken = (::umask(static_cast<mode_t>(samplesHostUmask())), true);

// Every end of a run (halt, a stop, a break) tells the host its exit code, and the
// module stops there: a return from main that Asyncify unwound for a read is no end.
// The _exit after it is never reached.
[[noreturn]] void exitToHost(int exitCode) {
  samplesHostExit(exitCode);
  ::_exit(exitCode);
}

const bool exitHookSet = (setExitHook(exitToHost), true);

}  // namespace

// The host itself ends a wait for the chart (Enter, or a click on it) by handing over a
// line end: no hook is ever called.
void setInputIdleHook(InputIdleHook, void*, int) {}

DescriptorSource::DescriptorSource(int fd, bool closedAtStart) : fd_(fd), closed_(closedAtStart) {}

long DescriptorSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  checkKeyboardBreak();
  const int n = samplesHostRead(fd_, buf, static_cast<int>(max));
  checkKeyboardBreak();  // Ctrl-C typed while the program waited
  if (n < 0) {
    *err = errnoOfHost(n);
    return -1;
  }
  return n;
}

// The page's terminal and the runner's have their own line editing.
void DescriptorSource::editOnTerminal() {}

DescriptorSink::DescriptorSink(int fd, bool closedAtStart) : fd_(fd), closed_(closedAtStart) {}

DescriptorSink::~DescriptorSink() = default;

// The bytes go out unchanged: a terminal of the host shows code page 866 itself.
long DescriptorSink::write(const std::uint8_t* buf, std::size_t n, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  // A signal that comes while the write waits ends the run, not the console; once the
  // run is ending (its last output), the host gives the write only a moment.
  const bool ending = keyboardBreakTyped();
  const int w = samplesHostWrite(fd_, buf, static_cast<int>(n));
  if (!ending) checkKeyboardBreak();
  if (w < 0) {
    *err = errnoOfHost(w);
    return -1;
  }
  return w;
}

bool isCharacterDevice(int fd) { return fd == 1 && samplesHostIsTerminal() != 0; }

bool standardInputIsTyped() { return ::isatty(0) != 0; }

const char* endOfInputKeys() { return "Ctrl-D"; }

}  // namespace samples
