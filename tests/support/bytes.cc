#include "tests/support/bytes.h"

#include <cstdio>

namespace samples {
void PrintTo(const Real6& r, std::ostream* os) {
  *os << samples_test::hexBytes(
      std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
}
}  // namespace samples

namespace samples_test {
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
