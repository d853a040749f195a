#include "lib/real6.h"

namespace samples {

bool operator==(const Real6& a, const Real6& b) { return a.bytes == b.bytes; }

Real6 real6Constant(std::int32_t num, std::int32_t den) {
  return extendedToReal6(Extended::ratio(num, den));
}

}  // namespace samples
