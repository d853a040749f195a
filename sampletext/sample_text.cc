#include "sampletext/sample_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/number_text.h"
#include "lib/sample_file.h"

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

}  // namespace

std::optional<SampleKind> sampleKindOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "h" || name == "h1" || name == "h2" || name == "h3") return SampleKind::Reals;
  if (name == "b") return SampleKind::Integers;
  return std::nullopt;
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
  while (!text.empty()) {
    ++line;
    std::size_t end = text.find('\n');
    std::string_view token = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!token.empty() && (token.front() == ' ' || token.front() == '\t'))
      token.remove_prefix(1);
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\r'))
      token.remove_suffix(1);
    if (token.empty()) continue;

    auto refuse = [&](std::string why) {
      result.errorLine = line;
      result.error = "line " + std::to_string(line) + ": \"" + std::string(token) + "\" " + why;
      result.records.clear();
      return result;
    };
    if (result.values == MaxSampleSize)
      return refuse("is one value more than " + std::to_string(MaxSampleSize));
    if (kind == SampleKind::Integers) {
      const std::optional<std::int32_t> v = parseInteger(token);
      if (!v) return refuse("is not an integer");
      if (*v < -32768 || *v > 32767) return refuse("is outside -32768..32767");
      const auto bits = static_cast<std::uint16_t>(*v);
      result.records += static_cast<char>(bits & 0xFF);
      result.records += static_cast<char>(bits >> 8);
    } else {
      const std::optional<Extended> x = parseReal(token);
      if (!x) return refuse("is not a number (a point, not a comma, before the decimals)");
      const std::optional<Real6> r = tryExtendedToReal6(*x);
      if (!r) return refuse("is too large for a six-byte real (at most about 1.7e+38)");
      // The programs would store it as 0: refused rather than lost without a word.
      if (r->bytes[0] == 0 && !x->isZero())
        return refuse("is too small for a six-byte real (at least about 2.9e-39, or 0)");
      result.records.append(reinterpret_cast<const char*>(r->bytes.data()), r->bytes.size());
    }
    ++result.values;
  }
  return result;
}

int printSample(const char* path, SampleKind kind, bool exact) {
  // Not blocking on a pipe of that name: only a regular file holds a sample.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "%s: %s: %s\n", Program, path, std::strerror(errno));
    return 1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "%s: %s: not a regular file, so not a sample file\n", Program, path);
    ::close(fd);
    return 1;
  }
  const std::size_t recordSize = kind == SampleKind::Reals ? 6 : 2;
  std::uint8_t buffer[6 * 512];
  std::size_t held = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + held, sizeof buffer - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "%s: %s: %s\n", Program, path, std::strerror(errno));
      ::close(fd);
      return 1;
    }
    held += static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (; held - at >= recordSize; at += recordSize) {
      if (kind == SampleKind::Integers) {
        const auto bits = static_cast<std::uint16_t>(buffer[at] | (buffer[at + 1] << 8));
        std::printf("%d\n", static_cast<int>(static_cast<std::int16_t>(bits)));
      } else {
        Real6 r;
        std::memcpy(r.bytes.data(), buffer + at, 6);
        if (exact)
          std::printf("%s\t%s\n", shortestDecimal(r).c_str(), exactDecimal(r).c_str());
        else
          std::printf("%s\n", shortestDecimal(r).c_str());
      }
    }
    std::memmove(buffer, buffer + at, held - at);
    held -= at;
    if (n == 0) break;
  }
  ::close(fd);
  if (held != 0)  // as in the programs, a trailing part of a record is not a value
    std::fprintf(stderr, "%s: %s: the last %zu bytes are not a whole record, ignored\n", Program,
                 path, held);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: standard output: %s\n", Program, std::strerror(errno));
    return 1;
  }
  return 0;
}

int writeSample(const char* path, SampleKind kind, int inputFd) {
  // 500 values need a few kilobytes; more than this cannot be a good input.
  constexpr std::size_t MaxInput = 1 << 20;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(inputFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "%s: standard input: %s; nothing was written\n", Program,
                   std::strerror(errno));
      return 1;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > MaxInput) {
      std::fprintf(stderr,
                   "%s: the input is over 1 MiB, far more than %d values; nothing was "
                   "written\n",
                   Program, MaxSampleSize);
      return 1;
    }
  }
  const ParsedSample sample = parseSampleText(text, kind);
  if (!sample.error.empty()) {
    std::fprintf(stderr, "%s: %s; nothing was written\n", Program, sample.error.c_str());
    return 1;
  }

  // A temporary file beside the target, renamed over it only when it is complete, so
  // the earlier file stays whole whatever fails.
  std::string temp = std::string(path) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s: %s: %s: %s; nothing was written\n", Program, path, what,
                 std::strerror(errno));
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
    }
    return 1;
  };
  if (fd < 0) return fail("cannot create a temporary file beside it");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) return fail("cannot set the permissions");
  std::string_view rest = sample.records;
  while (!rest.empty()) {
    const ssize_t w = ::write(fd, rest.data(), rest.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return fail("write failed");
    }
    rest.remove_prefix(static_cast<std::size_t>(w));
  }
  if (::fsync(fd) != 0) return fail("write failed");
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    std::fprintf(stderr, "%s: %s: write failed: %s; nothing was written\n", Program, path,
                 std::strerror(errno));
    return 1;
  }
  if (::rename(temp.c_str(), path) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    std::fprintf(stderr, "%s: %s: cannot replace it: %s; nothing was written\n", Program, path,
                 std::strerror(err));
    return 1;
  }
  return 0;
}

}  // namespace samples
