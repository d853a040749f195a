// The console: standard input and output as the run's two byte streams, each with a
// 128-byte buffer, and the dialogue operations on them.
//
// Reading takes tokens (bytes above 32) separated by bytes 0..32 other than 26; byte 26
// (Ctrl-Z) and the end of the input give 0 without an error, and the mark stays unread.
// A bad token sets ioErrorCode to 106. Output is buffered: when standard output is a
// device each write step (the writes of one statement, then flushOutput) is handed to
// the system at once; otherwise only a full buffer and the end of the run are.
//
// While ioErrorCode is not 0 the console is muted: writes write nothing, reads read
// nothing and yield 0, skipLine returns at once. Ctrl-C during a console operation ends
// the run with exit code 255 (keyboard_break.h).
#ifndef LIB_CONSOLE_H_
#define LIB_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lib/extended.h"

namespace samples {

// Where the console's bytes come from and go to: the process's descriptors in a run,
// strings in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to max bytes into buf: the count, 0 at the end of the input, or -1 with the
  // system's errno in *err.
  virtual long read(std::uint8_t* buf, std::size_t max, int* err) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // The count written (possibly short), or -1 with the system's errno in *err.
  virtual long write(const std::uint8_t* buf, std::size_t n, int* err) = 0;
};

class ConsoleInput {
 public:
  explicit ConsoleInput(ByteSource& source) : source_(source) {}
  std::int32_t readInteger();
  Extended readReal();
  void skipLine();
  // Whether a number read has found no token because the input ended (or byte 26 came).
  bool endMet() const { return endMet_; }

 private:
  ByteSource& source_;
  std::uint8_t buffer_[128] = {};
  std::int16_t position_ = 0;
  std::int16_t end_ = 0;
  bool ended_ = false;
  bool endMet_ = false;
  bool lastRawWasCr_ = false;  // a CR LF split between two refills is one line end
  // (private helpers belong to console.cc)
  friend class ConsoleInputAccess;
};

class ConsoleOutput {
 public:
  ConsoleOutput(ByteSink& sink, bool isDevice) : sink_(sink), isDevice_(isDevice) {}
  void writeText(std::string_view text, int width);
  void writeInteger(std::int32_t value, int width);
  void writeReal(Extended value, int width);
  void endLine();
  void flushOutput();  // ends a write step
  void flushAtEnd();   // the end of the run: whatever is buffered goes out

 private:
  ByteSink& sink_;
  bool isDevice_;
  std::uint8_t buffer_[128] = {};
  std::int16_t length_ = 0;
  friend class ConsoleOutputAccess;
};

// The run's console, set up by startProgram (program_start.h); tests attach their own.
void attachConsole(ConsoleInput* input, ConsoleOutput* output);

std::int32_t readInteger();
Extended readReal();
void skipLine();
void writeText(std::string_view text, int width = 0);
void writeInteger(std::int32_t value, int width = 0);
void writeReal(Extended value, int width = 23);
void endLine();
void flushOutput();
// Whatever is buffered goes out, muted or not; attachConsole makes it the end hook of
// every stop and halt (run_end.h).
void flushConsoleAtEnd();
// Whether a number read of this run has met the end of the input instead of an answer.
bool consoleInputEnded();

}  // namespace samples

#endif  // LIB_CONSOLE_H_
