// Test helpers for bytes: a Real6 prints as its six bytes, "81 00 00 00 00 00", and is
// built from a number, its bytes or its parts; byte strings from lists and back to hex;
// code page 866 from readable UTF-8.
#ifndef TESTS_SUPPORT_BYTES_H_
#define TESTS_SUPPORT_BYTES_H_

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/real6.h"

namespace samples {
void PrintTo(const Real6& r, std::ostream* os);
}  // namespace samples

namespace samples_test {

inline const std::string CRLF = "\r\n";

// The nearest Real6 to v, as the programs store it: exact for integers below 2^39.
samples::Real6 r6(std::int64_t v);
samples::Real6 r6(samples::Extended v);
// A Real6 from its six bytes, byte 0 the exponent.
samples::Real6 real6Bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                          std::uint8_t b4, std::uint8_t b5);
// A Real6 from its parts: exponent byte e, the 39 fraction bits (low byte first in the
// record), the sign in bit 7 of byte 5.
samples::Real6 makeReal6(int e, std::uint64_t fraction, bool negative);

// "61 00 0D 0A" for the bytes of s.
std::string hexBytes(std::string_view s);

// The bytes of the list, each 0..255: bytes({0x61, 0, 0x0D}).
std::string bytes(std::initializer_list<int> list);

// The code page 866 bytes of a UTF-8 text (glibc iconv), so that expected console texts
// can be written readably, with their Latin and Cyrillic letters as they stand.
std::string cp866(std::string_view utf8);

// Whether this system's iconv converts code page 866, as the programs do on a terminal.
// An emulated system may lack the converter modules; the programs then show the bytes
// as they are.
bool systemConvertsCodePage866();

}  // namespace samples_test

#endif  // TESTS_SUPPORT_BYTES_H_
