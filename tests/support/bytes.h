// Test printers: a Real6 prints as its six bytes, "81 00 00 00 00 00".
#ifndef TESTS_SUPPORT_BYTES_H_
#define TESTS_SUPPORT_BYTES_H_

#include <ostream>
#include <string>
#include <string_view>

#include "lib/real6.h"

namespace samples {
void PrintTo(const Real6& r, std::ostream* os);
}  // namespace samples

namespace samples_test {
// "61 00 0D 0A" for the bytes of s.
std::string hexBytes(std::string_view s);
}  // namespace samples_test



namespace samples_test {
// The code page 866 bytes of a UTF-8 text (glibc iconv), so that expected console texts
// can be written readably, with their Latin and Cyrillic letters as they stand.
std::string cp866(std::string_view utf8);
}  // namespace samples_test
#endif  // TESTS_SUPPORT_BYTES_H_
