// The console's system side: standard input and output as ByteSource and ByteSink over
// their descriptors, the keyboard break, and the text shown on a terminal.
//
// A break (SIGINT), SIGTERM or SIGHUP is noted by its handler and acted upon inside the
// console operations and the waits of a run: every wait for a descriptor is a ppoll that
// lets the signal in, so none can miss it, and an interrupted read or write is never a
// console failure. The run then ends through stop.h's endBySignal. A descriptor that was
// closed at start holds /dev/null, so that nothing else takes its number, but counts as
// closed: every read or write on it fails as on a bad descriptor.
//
// On a terminal the code page 866 bytes are converted to the locale's character set
// (UTF-8 where that set cannot hold Cyrillic); anywhere else they go out unchanged.
#ifndef LIB_SYSTEM_CONSOLE_H_
#define LIB_SYSTEM_CONSOLE_H_

#include <iconv.h>

#include <cstddef>
#include <cstdint>

#include "lib/console.h"

namespace samples {

class DescriptorSource : public ByteSource {
 public:
  DescriptorSource(int fd, bool closedAtStart) : fd_(fd), closed_(closedAtStart) {}
  // Waits for input (calling the idle hook, console.h, between slices of about 20 ms
  // when one is set); a hook that ends the wait gives the bytes CR LF.
  long read(std::uint8_t* buf, std::size_t max, int* err) override;

 private:
  int fd_;
  bool closed_;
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
  bool converts() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

 private:
  int fd_;
  bool closed_;
  iconv_t converter_;
};

// Whether descriptor fd is a character device (decides the console's flushing).
bool isCharacterDevice(int fd);

// SIGINT, SIGTERM and SIGHUP handled (whatever was inherited, no restart) and not
// blocked: the handler only notes the signal, and the run acts on it at its next console
// operation or wait.
void installKeyboardBreak();

// A signal noted since the last look ends the run here (stop.h endBySignal).
void checkKeyboardBreak();
// Whether one was noted; safe in a signal handler.
bool keyboardBreakNoted();

// One write of up to n bytes once fd takes bytes: the count, or -1 with errno in *err.
// The wait lets the ending signals in: one that comes meanwhile ends the run, after the
// bytes have had a moment to go out. While the run is ending the wait is that moment
// only (EAGAIN after it), so a reader that stopped reading cannot hold the end.
long writeOnceOrBreak(int fd, const void* bytes, std::size_t n, int* err);
// All n bytes, as writeOnceOrBreak does them; false with errno in *err.
bool writeAllOrBreak(int fd, const void* bytes, std::size_t n, int* err);

// Waits about `nanoseconds` with the break let in: one typed before or during the pause
// ends the run. For the waits that no descriptor can wake (a sample file's lock).
void pauseForBreak(long nanoseconds);

}  // namespace samples

#endif  // LIB_SYSTEM_CONSOLE_H_
