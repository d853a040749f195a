#include "lib/console.h"

#include <cstring>
#include <optional>
#include <string>

#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/number_text.h"
#include "lib/run_end.h"

namespace samples {

namespace {

constexpr std::uint8_t Cr = 13;
constexpr std::uint8_t Lf = 10;
constexpr std::uint8_t EndOfInputMark = 26;  // Ctrl-Z
constexpr int EndOfInput = -1;               // from peek: no byte, and none will come

// A lone LF becomes CR LF, so a refill takes at most half the buffer.
constexpr std::size_t RawRefillSize = 64;
constexpr std::size_t IntegerTokenLimit = 32;
constexpr std::size_t RealTokenLimit = 64;

bool isSeparator(int byte) { return byte >= 0 && byte <= 32 && byte != EndOfInputMark; }

ConsoleInput* input = nullptr;
ConsoleOutput* output = nullptr;

}  // namespace

class ConsoleInputAccess {
 public:
  // The next byte without taking it, refilling when the buffer is exhausted:
  // EndOfInput at the end of the input and after a failed refill.
  static int peek(ConsoleInput& in) {
    if (in.position_ >= in.end_ && !refill(in)) return EndOfInput;
    return in.buffer_[in.position_];
  }

  static void take(ConsoleInput& in) { ++in.position_; }

  // The next token of at most `limit` bytes; false when none comes (the end-of-input
  // mark, the end of the input, a failed refill).
  static bool nextToken(ConsoleInput& in, std::size_t limit, std::string& token) {
    int c;
    while (isSeparator(c = peek(in))) take(in);
    if (c == EndOfInput || c == EndOfInputMark) {
      if (ioErrorCode == 0) in.endMet_ = true;  // not a failed refill
      return false;
    }
    token.clear();
    while (token.size() < limit && (c = peek(in)) > 32) {
      token.push_back(static_cast<char>(c));
      take(in);
    }
    return ioErrorCode == 0;  // a refill inside the token may have failed
  }

 private:
  static bool refill(ConsoleInput& in) {
    in.position_ = 0;
    in.end_ = 0;
    if (in.ended_) return false;
    std::uint8_t raw[RawRefillSize];
    int err = 0;
    const long n = in.source_.read(raw, sizeof raw, &err);
    if (n < 0) {
      setIoError(ioCodeFromErrno(err),
                 std::string("standard input: read failed: ") + std::strerror(err));
      return false;
    }
    if (n == 0) {
      in.ended_ = true;
      return false;
    }
    std::int16_t end = 0;
    for (long k = 0; k < n; ++k) {
      const std::uint8_t b = raw[k];
      if (b == Lf && !in.lastRawWasCr_) in.buffer_[end++] = Cr;
      in.buffer_[end++] = b;
      in.lastRawWasCr_ = b == Cr;
    }
    in.end_ = end;
    return true;
  }
};

class ConsoleOutputAccess {
 public:
  // The one write primitive: nothing while muted.
  static void put(ConsoleOutput& out, std::uint8_t byte) {
    if (ioErrorCode != 0) return;
    out.buffer_[out.length_++] = byte;
    if (out.length_ == static_cast<std::int16_t>(sizeof out.buffer_)) handOver(out);
  }

  static void putText(ConsoleOutput& out, std::string_view text) {
    for (char c : text) put(out, static_cast<std::uint8_t>(c));
  }

  static void handOver(ConsoleOutput& out) {
    const std::size_t n = static_cast<std::size_t>(out.length_);
    out.length_ = 0;
    if (n == 0) return;
    int err = 0;
    const long written = out.sink_.write(out.buffer_, n, &err);
    if (written < 0) {
      setIoError(ioCodeFromErrno(err),
                 std::string("standard output: write failed: ") + std::strerror(err));
    } else if (static_cast<std::size_t>(written) < n && !out.isDevice_) {
      // A screen that takes less is ignored; a file that does has lost output.
      setIoError(IoShortWrite, "standard output: only " + std::to_string(written) + " of " +
                                   std::to_string(n) + " bytes written");
    }
  }
};

std::int32_t ConsoleInput::readInteger() {
  if (ioErrorCode != 0) return 0;
  std::string token;
  if (!ConsoleInputAccess::nextToken(*this, IntegerTokenLimit, token)) return 0;
  const IntegerToken read = scanInteger(token);
  if (read.refusal != IntegerRefusal::None) {
    // A whole number too large for 32 bits is told apart from a typing slip.
    setIoError(IoBadNumber,
               "typed answer \"" + token +
                   (read.refusal == IntegerRefusal::OutOfRange
                        ? "\" is out of range: a whole number from -2147483648 to 2147483647"
                        : "\" is not a number"));
    return 0;
  }
  return read.value;
}

Extended ConsoleInput::readReal() {
  if (ioErrorCode != 0) return Extended();
  std::string token;
  if (!ConsoleInputAccess::nextToken(*this, RealTokenLimit, token)) return Extended();
  const std::optional<Extended> value = parseReal(token);
  if (!value) {
    setIoError(IoBadNumber, "typed answer \"" + token + "\" is not a number");
    return Extended();
  }
  return *value;
}

void ConsoleInput::skipLine() {
  if (ioErrorCode != 0) return;
  for (;;) {
    const int c = ConsoleInputAccess::peek(*this);
    if (c == EndOfInput || c == EndOfInputMark) return;
    ConsoleInputAccess::take(*this);
    if (c == Cr) {
      // A CR that ends the buffer: the refill shows whether an LF follows.
      if (ConsoleInputAccess::peek(*this) == Lf) ConsoleInputAccess::take(*this);
      return;
    }
  }
}

void ConsoleOutput::writeText(std::string_view text, int width) {
  for (int k = static_cast<int>(text.size()); k < width; ++k) ConsoleOutputAccess::put(*this, ' ');
  ConsoleOutputAccess::putText(*this, text);
}

void ConsoleOutput::writeInteger(std::int32_t value, int width) {
  ConsoleOutputAccess::putText(*this, formatInteger(value, width));
}

void ConsoleOutput::writeReal(Extended value, int width) {
  ConsoleOutputAccess::putText(*this, formatExponent(value, width));
}

void ConsoleOutput::endLine() {
  ConsoleOutputAccess::put(*this, Cr);
  ConsoleOutputAccess::put(*this, Lf);
}

void ConsoleOutput::flushOutput() {
  if (isDevice_ && ioErrorCode == 0) ConsoleOutputAccess::handOver(*this);
}

void ConsoleOutput::flushAtEnd() { ConsoleOutputAccess::handOver(*this); }

void attachConsole(ConsoleInput* in, ConsoleOutput* out) {
  input = in;
  output = out;
  setRunEndHook(flushConsoleAtEnd);  // every end of the run writes out what is buffered
}

// Each operation first looks for a break typed since the last one.
std::int32_t readInteger() {
  checkKeyboardBreak();
  return input != nullptr ? input->readInteger() : 0;
}

Extended readReal() {
  checkKeyboardBreak();
  return input != nullptr ? input->readReal() : Extended();
}

void skipLine() {
  checkKeyboardBreak();
  if (input != nullptr) input->skipLine();
}

void writeText(std::string_view text, int width) {
  checkKeyboardBreak();
  if (output != nullptr) output->writeText(text, width);
}

void writeInteger(std::int32_t value, int width) {
  checkKeyboardBreak();
  if (output != nullptr) output->writeInteger(value, width);
}

void writeReal(Extended value, int width) {
  checkKeyboardBreak();
  if (output != nullptr) output->writeReal(value, width);
}

void endLine() {
  checkKeyboardBreak();
  if (output != nullptr) output->endLine();
}

void flushOutput() {
  checkKeyboardBreak();
  if (output != nullptr) output->flushOutput();
}

// No break check: this is how the run ends, a break's end included.
void flushConsoleAtEnd() {
  if (output != nullptr) output->flushAtEnd();
}

bool consoleInputEnded() { return input != nullptr && input->endMet(); }

}  // namespace samples
