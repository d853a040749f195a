#include "sampletext/sample_text.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/console.h"
#include "lib/io_error.h"
#include "lib/number_text.h"
#include "lib/sample_file.h"
#include "lib/stop.h"
#include "lib/system_console.h"
#include "lib/text_lines.h"
#include "lib/write_all.h"

namespace samples {

namespace {

constexpr const char* Program = "sample_text";

// A non-negative integer in base 10^9, lowest limb first: enough for K x 5^167, the
// largest numerator of an exact Real6 value (about 430 bits).
class DecimalInteger {
 public:
  explicit DecimalInteger(std::uint64_t v) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(v % Base));
      v /= Base;
    } while (v != 0);
  }
  void multiply(std::uint32_t factor) {  // factor <= 10
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t % Base);
      carry = t / Base;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string digits() const {
    char limb[16];
    std::snprintf(limb, sizeof limb, "%u", limbs_.back());
    std::string text = limb;
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      std::snprintf(limb, sizeof limb, "%09u", limbs_[i]);
      text += limb;
    }
    return text;
  }

 private:
  static constexpr std::uint32_t Base = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// |r| = digits x 10^-scale exactly, digits without leading zeros.
struct ExactValue {
  bool negative = false;
  std::string digits;  // "0" for zero
  int scale = 0;
};

ExactValue exactValue(Real6 r) {
  const auto& b = r.bytes;
  if (b[0] == 0) return {false, "0", 0};
  std::uint64_t k = 0;  // the 40-bit significand with its implied leading 1
  for (int i = 5; i >= 1; --i) k = (k << 8) | b[i];
  k = (k & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
  const int p = b[0] - 129 - 39;  // |r| = k x 2^p
  DecimalInteger n(k);
  // k x 2^-m = k x 5^m / 10^m
  for (int i = 0; i < (p < 0 ? -p : p); ++i) n.multiply(p < 0 ? 5 : 2);
  return {(b[5] & 0x80) != 0, n.digits(), p < 0 ? -p : 0};
}

// digits x 10^exponent10 as text: plain for a leading-digit exponent in -5..14, else
// "d.ddde+XX". Trailing zeros of the digits are dropped first.
std::string decimalText(bool negative, std::string digits, int exponent10, bool plainAlways) {
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent10;
  }
  std::string text = negative ? "-" : "";
  const int lead = static_cast<int>(digits.size()) - 1 + exponent10;
  if (digits == "0") return "0";
  if (plainAlways || (lead >= -5 && lead <= 14)) {
    if (exponent10 >= 0)
      return text + digits + std::string(static_cast<std::size_t>(exponent10), '0');
    const int fraction = -exponent10;
    if (fraction >= static_cast<int>(digits.size()))
      return text + "0." + std::string(static_cast<std::size_t>(fraction) - digits.size(), '0') +
             digits;
    return text + digits.substr(0, digits.size() - static_cast<std::size_t>(fraction)) + "." +
           digits.substr(digits.size() - static_cast<std::size_t>(fraction));
  }
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", lead < 0 ? '-' : '+', lead < 0 ? -lead : lead);
  return text + e;
}

// What the programs store for a text: their reader, then the nearest Real6.
std::optional<Real6> readBack(std::string_view text) {
  const std::optional<Extended> x = parseReal(text);
  if (!x) return std::nullopt;
  return tryExtendedToReal6(*x);
}

bool sameReal6(const std::optional<Real6>& a, Real6 b) { return a && *a == b; }

// The n-digit decimal string one unit above `digits` (which has n digits); may have n + 1.
std::string incremented(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

// The token as a message shows it: a NUL, a CR, a byte-order mark inside the text or any
// other byte that a terminal would not show as itself appears as \xNN.
std::string visible(std::string_view token) {
  std::string text;
  for (const char c : token) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      text += escaped;
    }
  }
  return text;
}

// What the digits of a token in the form of a decimal number say of its size, whether
// or not the reader takes it: whether a digit is not 0, and the decimal exponent of the
// first one that is not ("0.05" -2, "1e-5000" -5000). `shaped` is false for any other
// token.
struct DecimalShape {
  bool shaped = false;
  bool nonZero = false;
  long order = 0;
};

DecimalShape decimalShape(std::string_view t) {
  DecimalShape shape;
  const auto isDigitAt = [&](std::size_t at) {
    return at < t.size() && t[at] >= '0' && t[at] <= '9';
  };
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  long place = 0;  // the exponent of the digit at hand: integer digits counted first
  const std::size_t integerBegin = i;
  while (isDigitAt(i)) ++i;
  place = static_cast<long>(i - integerBegin) - 1;
  for (std::size_t k = integerBegin; k < i; ++k, --place) {
    digits = true;
    if (!shape.nonZero && t[k] != '0') {
      shape.nonZero = true;
      shape.order = place;
    }
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (place = -1; isDigitAt(i); ++i, --place) {
      digits = true;
      if (!shape.nonZero && t[i] != '0') {
        shape.nonZero = true;
        shape.order = place;
      }
    }
  }
  if (!digits) return shape;
  long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!isDigitAt(i)) return shape;
    for (; isDigitAt(i); ++i)
      if (exponent < 1000000000) exponent = exponent * 10 + (t[i] - '0');
    if (negative) exponent = -exponent;
  }
  shape.shaped = i == t.size();
  shape.order += exponent;
  return shape;
}

void sayOnStandardError(const std::string& what) {
  const std::string line = std::string(Program) + ": " + what + "\n";
  writeAll(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

std::optional<SampleKind> sampleKindOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const SampleFileType* type =
      findSampleFileType(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (type == nullptr) return std::nullopt;
  return type->record == RecordKind::Real6 ? SampleKind::Reals : SampleKind::Integers;
}

std::string exactDecimal(Real6 r) {
  const ExactValue v = exactValue(r);
  return decimalText(v.negative, v.digits, -v.scale, true);
}

std::string shortestDecimal(Real6 r) {
  const ExactValue v = exactValue(r);
  if (v.digits == "0") return "0";
  const int length = static_cast<int>(v.digits.size());
  // n significant digits: the candidates just below and just above |r|, nearer first.
  for (int n = 1; n < length; ++n) {
    const std::string down = v.digits.substr(0, static_cast<std::size_t>(n));
    const std::string rest = v.digits.substr(static_cast<std::size_t>(n));
    const int exponent10 = length - n - v.scale;
    const std::string up = incremented(down);
    std::string half(rest.size(), '0');
    half[0] = '5';
    const bool upNearer = rest > half;
    const std::string first = decimalText(v.negative, upNearer ? up : down, exponent10, false);
    const std::string second = decimalText(v.negative, upNearer ? down : up, exponent10, false);
    if (sameReal6(readBack(first), r)) return first;
    if (sameReal6(readBack(second), r)) return second;
  }
  return decimalText(v.negative, v.digits, -v.scale, false);
}

ParsedSample parseSampleText(std::string_view text, SampleKind kind) {
  ParsedSample result;
  int line = 0;
  std::string_view token;
  for (TextLines lines(text); lines.next(&token, &line);) {
    if (token.empty()) continue;

    auto refuse = [&](std::string why) {
      result.errorLine = line;
      result.error = "line " + std::to_string(line) + ": \"" + visible(token) + "\" " + why;
      result.records.clear();
      return result;
    };
    if (result.values == MaxSampleSize)
      return refuse("is one value more than " + std::to_string(MaxSampleSize));
    if (kind == SampleKind::Integers) {
      const std::optional<std::int32_t> v = parseInteger(token);
      if (!v) return refuse("is not an integer");
      if (*v < -32768 || *v > 32767) return refuse("is outside -32768..32767");
      for (const std::uint8_t byte : integerRecord(static_cast<std::int16_t>(*v)))
        result.records += static_cast<char>(byte);
    } else {
      // One rule for the size, whatever the reader makes of the digits: a value that is
      // not 0 by its digits but below the six-byte range (which the programs would store
      // as 0) is too small, above it too large.
      const char* TooSmall = "is too small for a six-byte real (at least about 2.9e-39, or 0)";
      const char* TooLarge = "is too large for a six-byte real (at most about 1.7e+38)";
      const DecimalShape shape = decimalShape(token);
      const std::optional<Extended> x = parseReal(token);
      if (!x) {
        if (shape.shaped && shape.nonZero) return refuse(shape.order < 0 ? TooSmall : TooLarge);
        return refuse("is not a number (a point, not a comma, before the decimals)");
      }
      const std::optional<Real6> r = tryExtendedToReal6(*x);
      if (!r) return refuse(TooLarge);
      if (r->bytes[0] == 0 && (shape.nonZero || !x->isZero())) return refuse(TooSmall);
      result.records.append(reinterpret_cast<const char*>(r->bytes.data()), r->bytes.size());
    }
    ++result.values;
  }
  if (result.values == 0) {
    result.errorLine = line;
    result.error = "the input holds no values";
  }
  return result;
}

void printSample(const char* path, SampleKind kind, bool exact) {
  const int recordSize = kind == SampleKind::Reals ? 6 : 2;
  SampleFile file;
  file.bind(path);
  // Only read: a read-only file is printed. The lock keeps a writer out from the count
  // to the last record.
  file.openReadOnly(recordSize);
  if (!file.isOpen()) halt(1);
  file.lockForReading();
  const std::int64_t length = file.length();
  std::uint8_t record[MaxRecordSize];
  for (std::int64_t k = 0; k < length / recordSize && ioErrorCode == 0; ++k) {
    file.readRecord(record);
    if (ioErrorCode != 0) break;
    std::string line;
    if (kind == SampleKind::Integers) {
      line = std::to_string(integerFromRecord(record));
    } else {
      Real6 r;
      std::memcpy(r.bytes.data(), record, 6);
      line = shortestDecimal(r);
      if (exact) line += "\t" + exactDecimal(r);
    }
    writeText(line + "\n");
    flushOutput();
  }
  file.close();
  const std::int64_t rest = length % recordSize;
  if (rest != 0 &&
      ioErrorCode == 0)  // as in the programs, a trailing part of a record is not a value
    sayOnStandardError(std::string(path) + ": the last " + std::to_string(rest) +
                       " bytes are not a whole record, ignored");
  halt(0);
}

void writeSample(const char* path, SampleKind kind, ByteSource& input) {
  // At a terminal the user is told what to type, and how to end.
  if (standardInputIsTyped())
    sayOnStandardError(std::string("type the values for \"") + path + "\", one a line, at most " +
                       std::to_string(MaxSampleSize) +
                       (kind == SampleKind::Integers ? " integers" : " numbers") + "; then " +
                       endOfInputKeys() + " at the start of a line");
  // 500 values need a few kilobytes; more than this cannot be a good input.
  constexpr std::size_t MaxInput = 1 << 20;
  std::string text;
  std::uint8_t chunk[4096];
  for (;;) {
    int err = 0;
    const long n = input.read(chunk, sizeof chunk, &err);
    if (n < 0) {
      setIoError(ioCodeFromErrno(err), std::string("standard input: read failed: ") +
                                           std::strerror(err) + "; nothing was written");
      halt(1);
    }
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
    if (text.find('\x1A') != std::string::npos) break;  // the end-of-input mark
    if (text.size() > MaxInput) {
      sayOnStandardError("the input is over 1 MiB, far more than " + std::to_string(MaxSampleSize) +
                         " values; nothing was written");
      halt(1);
    }
  }
  const ParsedSample sample = parseSampleText(text, kind);
  if (!sample.error.empty()) {
    sayOnStandardError(sample.error + "; nothing was written");
    halt(1);
  }
  SampleFile file;
  file.bind(path);
  file.replaceWith(sample.records);
  halt(0);
}

}  // namespace samples
