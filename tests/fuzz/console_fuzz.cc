// The console reader on arbitrary byte streams handed out in chunks of arbitrary sizes,
// ending either normally or with a failing read: readInteger, readReal and skipLine in
// any order give what a plain reading of the rules over the whole stream gives, result
// for result and ioErrorCode for ioErrorCode. So a token never takes more than its 32 or
// 64 bytes nor loses a byte at a refill, a CR LF split between refills is one line end,
// byte 26 is never consumed, and nothing is read again after the end of the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/number_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using samples::Extended;

constexpr int Cr = 13, Lf = 10, CtrlZ = 26;
constexpr int None = -1;  // no byte: the end of the input, or a failed read

class ChunkSource : public samples::ByteSource {
 public:
  ChunkSource(const std::string& bytes, std::vector<std::size_t> sizes, bool failAtEnd)
      : bytes_(bytes), sizes_(std::move(sizes)), failAtEnd_(failAtEnd) {}
  long read(std::uint8_t* buf, std::size_t max, int* err) override {
    FUZZ_CHECK(!endGiven_);  // after a 0 the reader must not ask again
    if (position_ == bytes_.size()) {
      if (failAtEnd_) {
        *err = EIO;
        return -1;
      }
      endGiven_ = true;
      return 0;
    }
    std::size_t n = sizes_[next_++ % sizes_.size()];
    if (n > max) n = max;
    if (n > bytes_.size() - position_) n = bytes_.size() - position_;
    std::memcpy(buf, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  std::vector<std::size_t> sizes_;
  bool failAtEnd_;
  std::size_t position_ = 0, next_ = 0;
  bool endGiven_ = false;
};

// The rules read over the whole stream at once, with a lone LF taken as CR LF.
class PlainReader {
 public:
  PlainReader(const std::string& raw, bool failAtEnd) : failAtEnd_(failAtEnd) {
    int previous = None;
    for (unsigned char b : raw) {
      if (b == Lf && previous != Cr) text_ += static_cast<char>(Cr);
      text_ += static_cast<char>(b);
      previous = b;
    }
  }
  std::int16_t error() const { return error_; }

  std::optional<std::string> token(std::size_t limit) {
    int c;
    while ((c = peek()) != None && c <= 32 && c != CtrlZ) ++position_;
    if (c == None || c == CtrlZ) return std::nullopt;
    std::string t;
    while (t.size() < limit && (c = peek()) > 32) {
      t += static_cast<char>(c);
      ++position_;
    }
    if (error_ != 0) return std::nullopt;  // the read inside the token failed
    return t;
  }
  std::int32_t readInteger() {
    if (error_ != 0) return 0;
    const std::optional<std::string> t = token(32);
    if (!t) return 0;
    const std::optional<std::int32_t> v = samples::parseInteger(*t);
    if (!v) error_ = samples::IoBadNumber;
    return v.value_or(0);
  }
  Extended readReal() {
    if (error_ != 0) return Extended();
    const std::optional<std::string> t = token(64);
    if (!t) return Extended();
    const std::optional<Extended> v = samples::parseReal(*t);
    if (!v) error_ = samples::IoBadNumber;
    return v.value_or(Extended());
  }
  void skipLine() {
    if (error_ != 0) return;
    for (;;) {
      const int c = peek();
      if (c == None || c == CtrlZ) return;
      ++position_;
      if (c == Cr) {
        if (peek() == Lf) ++position_;
        return;
      }
    }
  }

 private:
  int peek() {
    if (position_ < text_.size()) return static_cast<unsigned char>(text_[position_]);
    if (failAtEnd_) error_ = samples::ioCodeFromErrno(EIO);
    return None;
  }
  std::string text_;
  std::size_t position_ = 0;
  bool failAtEnd_;
  std::int16_t error_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samples_fuzz::leaveStopsByException();
  return 0;
}

// From the end of the input: how the stream ends, the operations, the chunk sizes; the
// rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider p(data, size);
  const bool failAtEnd = p.ConsumeBool();
  std::vector<int> operations(p.ConsumeIntegralInRange<std::size_t>(1, 48));
  for (int& op : operations) op = p.ConsumeIntegralInRange(0, 2);
  std::vector<std::size_t> sizes(p.ConsumeIntegralInRange<std::size_t>(1, 6));
  for (std::size_t& s : sizes) s = p.ConsumeIntegralInRange<std::size_t>(1, 70);
  const std::string stream = p.ConsumeRemainingBytesAsString();

  samples::resetIoError();
  ChunkSource source(stream, sizes, failAtEnd);
  samples::ConsoleInput in(source);
  PlainReader plain(stream, failAtEnd);
  for (int op : operations) {
    if (op == 0) {
      FUZZ_CHECK(in.readInteger() == plain.readInteger());
    } else if (op == 1) {
      const Extended a = in.readReal(), b = plain.readReal();
      FUZZ_CHECK(a.signExp() == b.signExp() && a.significand() == b.significand());
    } else {
      in.skipLine();
      plain.skipLine();
    }
    FUZZ_CHECK(samples::ioErrorCode == plain.error());
  }
  return 0;
}
