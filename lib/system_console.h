// The console's system side: standard input and output as ByteSource and ByteSink over
// their descriptors, and the text shown on a terminal.
//
// A keyboard break or another ending signal (keyboard_break.h) is noted by its handler
// and acted upon only at a console operation or inside a wait: for input, or for an
// output that does not take bytes (a pipe whose reader stopped reading). Both waits let
// the signals in without a gap, so an interrupted read or write is never a console
// failure and a signal that comes just before the wait still ends it. A regular file or
// a disk never keeps a read or a write waiting: there the bytes go straight to the
// system, and the signal is acted upon at the next console operation. A descriptor that was
// closed at start holds /dev/null, so that nothing else takes its number, but counts as
// closed: every read or write on it fails as on a bad descriptor.
//
// On a terminal the code page 866 bytes are converted to the locale's character set
// (UTF-8 where that set cannot hold Cyrillic); anywhere else they go out unchanged.
//
// Standard input on a terminal is read a line at a time through a line editor (libedit,
// where the build has it): Left and Right, Home and End, Delete and Backspace, and Up and
// Down for the answers given before in the run. The program receives the line as the
// user sees it, with the LF that Enter gives, as the terminal's own line discipline hands
// it over; Ctrl-D on an empty line ends the input, and Ctrl-C and the other ending
// signals end the run at once. The editor holds the terminal from the start of the run
// to its end, so nothing typed ahead is echoed twice. Redirected input is read as raw
// bytes, unchanged.
#ifndef LIB_SYSTEM_CONSOLE_H_
#define LIB_SYSTEM_CONSOLE_H_

#include <cstddef>
#include <cstdint>

#include "lib/console.h"
#include "lib/hooks.h"

namespace samples {

class DescriptorSource : public ByteSource {
 public:
  DescriptorSource(int fd, bool closedAtStart);
  // Waits for input (calling the idle hook, below, when one is set); a hook that ends
  // the wait gives the bytes CR LF.
  long read(std::uint8_t* buf, std::size_t max, int* err) override;
  // Takes the terminal for the line editor when the input is one (and the build has the
  // editor); the terminal is given back at every end of the run. Once, after the console
  // is attached.
  void editOnTerminal();

 private:
  long readRaw(std::uint8_t* buf, std::size_t max, int* err);

  int fd_;
  bool closed_;
  bool waits_ = true;  // a read can wait for its bytes (not a regular file or a disk)
  bool edited_ = false;
};

class DescriptorSink : public ByteSink {
 public:
  // REQUIRES: the locale's LC_CTYPE taken from the environment when fd is a terminal.
  DescriptorSink(int fd, bool closedAtStart);
  ~DescriptorSink() override;
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  // Not a terminal: one write of the bytes, its count as the system gives it. A
  // terminal: the converted bytes written whole, n on success.
  long write(const std::uint8_t* buf, std::size_t n, int* err) override;
  bool converts() const { return converter_ != nullptr; }

 private:
  int fd_;
  bool closed_;
  // A write can wait for room (not a regular file or a disk); unread in the browser build.
  [[maybe_unused]] bool waits_ = true;
  void* converter_ = nullptr;  // the terminal's iconv_t (system_console_posix.cc), or none
};

// Whether descriptor fd is a character device (decides the console's flushing).
bool isCharacterDevice(int fd);

// Whether standard input is typed by the user (a terminal; on Windows a console, which
// the NUL device is not), and the keys that end typed input there.
bool standardInputIsTyped();
const char* endOfInputKeys();

// DescriptorSource's idle hook, which keeps a chart window alive: hooks.h
// (setInputIdleHook).

}  // namespace samples

#endif  // LIB_SYSTEM_CONSOLE_H_
