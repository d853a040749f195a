/*
 * Builds the byte-level values that tests compare, and renders them as text for failure messages.
 * Real6 values come either through Extended conversion or from bytes placed directly, so
 * expectations can bypass the conversion. Everything printed goes through hexBytes, and cp866
 * reports unsupported text by returning a marker string instead of throwing.
 */
#include "tests/support/bytes.h"

#include <cstdio>

namespace samples {
// Declared in the namespace of Real6 because GoogleTest finds PrintTo by argument-dependent
// lookup.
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
  // Byte i takes fraction bits 8(i-1) and up, so fraction must stay below 2^39: bit 39 would land
  // on the sign bit. For example, (0x81, 0, true) gives 81 00 00 00 00 80.
  for (int i = 1; i <= 5; ++i) r.bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  if (negative) r.bytes[5] |= 0x80;
  return r;
}

std::string bytes(std::initializer_list<int> list) {
  std::string s;
  // Appending one char at a time keeps zero bytes, which a C string would end at.
  for (int b : list) s += static_cast<char>(b);
  return s;
}

std::string hexBytes(std::string_view s) {
  std::string out;
  char b[4];
  // Unsigned, so that 0x80 and above print as two digits rather than sign-extended.
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", c);
    out += b;
  }
  return out;
}
}  // namespace samples_test

namespace samples_test {
// Our own table rather than iconv, which an emulated system may lack: the Cyrillic
// letters of code page 866 (А..Я 80..9F, а..п A0..AF, р..я E0..EF, Ё F0, ё F1) and ASCII.
std::string cp866(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if ((c & 0xE0) != 0xC0 || i + 1 >= utf8.size()) return "<not convertible>";
    // D0 90 gives 0x410 and so byte 80; D1 80 gives 0x440 and so byte E0.
    const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    if (code >= 0x410 && code <= 0x43F)
      out += static_cast<char>(0x80 + (code - 0x410));
    else if (code >= 0x440 && code <= 0x44F)
      out += static_cast<char>(0xE0 + (code - 0x440));
    else if (code == 0x401)
      out += static_cast<char>(0xF0);
    else if (code == 0x451)
      out += static_cast<char>(0xF1);
    else
      return "<not convertible>";
  }
  return out;
}
}  // namespace samples_test

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

namespace samples_test {
bool systemConvertsCodePage866() {
#if __has_include(<iconv.h>)
  const iconv_t c = ::iconv_open("UTF-8", "IBM866");
  // iconv_open signals failure with -1, not null.
  if (c == reinterpret_cast<iconv_t>(-1)) return false;
  ::iconv_close(c);
  return true;
#else
  return false;  // Windows: a console shows the page itself
#endif
}
}  // namespace samples_test
