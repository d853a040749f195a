#include "tests/support/bytes.h"

#include <cstdio>

namespace samples {
void PrintTo(const Real6& r, std::ostream* os) {
  *os << samples_test::hexBytes(
      std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
}
}  // namespace samples

namespace samples_test {
samples::Real6 r6(std::int64_t v) {
  return samples::extendedToReal6(samples::Extended::fromInt64(v));
}
samples::Real6 r6(samples::Extended v) { return samples::extendedToReal6(v); }

samples::Real6 real6Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                          std::uint8_t b4, std::uint8_t b5) {
  return samples::Real6{{b0, b1, b2, b3, b4, b5}};
}

samples::Real6 makeReal6(int e, std::uint64_t fraction, bool negative) {
  samples::Real6 r;
  r.bytes[0] = static_cast<std::uint8_t>(e);
  for (int i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  if (negative) r.bytes[5] |= 0x80;
  return r;
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

std::string hexBytes(std::string_view s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", c);
    out += b;
  }
  return out;
}
}  // namespace samples_test

#include <iconv.h>

namespace samples_test {
std::string cp866(std::string_view utf8) {
  iconv_t cd = iconv_open("CP866", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  std::string in(utf8), out(utf8.size(), '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "<not convertible>";
  out.resize(out.size() - outLeft);
  return out;
}
}  // namespace samples_test
