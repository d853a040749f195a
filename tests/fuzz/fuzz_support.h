// What the harnesses share: a stop that leaves by an exception instead of ending the
// process (libFuzzer takes an exit as a failure), a failed property that aborts with a
// message, and exact unsigned integers for judging conversions without the code under
// test.
#ifndef TESTS_FUZZ_FUZZ_SUPPORT_H_
#define TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <cstdio>
#include <cstdlib>

#include "lib/stop.h"
#include "tests/support/big_uint.h"

namespace samples_fuzz {

struct Stopped {
  int code;
};

[[noreturn]] inline void throwStop(int code) { throw Stopped{code}; }
inline void leaveStopsByException() { samples::setExitHook(throwStop); }

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

using samples_test::BigUint;
using samples_test::ExtendedBits;
using samples_test::nearestExtended;

}  // namespace samples_fuzz

#endif  // TESTS_FUZZ_FUZZ_SUPPORT_H_
