// The software Extended against the x87 itself: both backends get the same operands
// and must give the same bits; so must Extended's own integer code and the x87's
// instructions for the same operations. Only where long double is the x87 format. (The
// logarithm is one routine for both backends: logarithm_test.cc judges it against an
// exact reference.)
#include <cfloat>
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/extended.h"
#include "lib/float80_native.h"
#include "lib/float80_soft.h"
#include "tests/support/random.h"

namespace samples {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int CountDivisor = 16;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int CountDivisor = 16;
#else
constexpr int CountDivisor = 1;
#endif
#else
constexpr int CountDivisor = 1;
#endif

// Scaled down under the sanitizers, where every operation is many times slower.
constexpr int count(int n) { return n / CountDivisor; }

struct Bits {
  std::uint16_t signExp;
  std::uint64_t significand;
  bool operator==(const Bits&) const = default;
};

std::string hex(Bits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X %016" PRIX64, b.signExp, b.significand);
  return text;
}

template <typename F>
Bits bitsOf(F f) {
  return {f.signExp(), f.significand()};
}

using samples_test::Random;

// Counts mismatches and shows the first few with their operands.
class Mismatches {
 public:
  explicit Mismatches(const char* what) : what_(what) {}
  ~Mismatches() {
    EXPECT_EQ(0u, count_) << what_ << ": " << count_ << " of " << runs_ << " differ";
  }
  // describe() names the operands; it runs only for a mismatch.
  template <typename Describe>
  void check(Bits soft, Bits native, Describe describe) {
    ++runs_;
    if (soft == native) return;
    if (++count_ <= 10)
      ADD_FAILURE() << what_ << " " << describe() << ": soft " << hex(soft) << ", x87 "
                    << hex(native);
  }

 private:
  const char* what_;
  std::uint64_t runs_ = 0;
  std::uint64_t count_ = 0;
};

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// Operands where the rules change: zeros, denormals and pseudo-denormals, the ends of
// the normal range, ones and powers of two, infinities, NaNs and refused encodings.
std::vector<Bits> boundaryOperands() {
  std::vector<Bits> v;
  const std::uint64_t significands[] = {IntegerBit,
                                        IntegerBit | 1,
                                        ~std::uint64_t{0},
                                        ~std::uint64_t{0} - 1,
                                        0xC000000000000000u,
                                        0xAAAAAAAAAAAAAAAAu | IntegerBit,
                                        IntegerBit | (std::uint64_t{1} << 11)};
  const std::uint16_t exponents[] = {1,      2,      63,     64,     65,    0x3FFE,
                                     0x3FFF, 0x4000, 0x403E, 0x7FFD, 0x7FFE};
  for (std::uint16_t sign : {0, 0x8000}) {
    v.push_back({sign, 0});
    for (std::uint16_t e : exponents)
      for (std::uint64_t m : significands) v.push_back({static_cast<std::uint16_t>(sign | e), m});
    for (std::uint64_t m : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, IntegerBit - 1,
                            IntegerBit >> 1, 0x5555555555555555u})
      v.push_back({sign, m});         // denormals
    v.push_back({sign, IntegerBit});  // pseudo-denormal
    v.push_back({sign, IntegerBit | 7});
    v.push_back({static_cast<std::uint16_t>(sign | 0x7FFF), IntegerBit});  // infinity
    v.push_back({static_cast<std::uint16_t>(sign | 0x7FFF), 0xC000000000000000u});
    v.push_back({static_cast<std::uint16_t>(sign | 0x7FFF), 0xC000000000001234u});
    v.push_back({static_cast<std::uint16_t>(sign | 0x7FFF), IntegerBit | 99});      // signalling
    v.push_back({static_cast<std::uint16_t>(sign | 0x3FFF), 0x4000000000000000u});  // unnormal
    v.push_back({static_cast<std::uint16_t>(sign | 0x7FFF), 0});  // pseudo-infinity
  }
  return v;
}

// A significand of the kind that makes exact and halfway results likely: few bits set.
std::uint64_t sparseSignificand(Random& r) {
  std::uint64_t m = IntegerBit;
  const int bits = static_cast<int>(r.below(4));
  for (int k = 0; k < bits; ++k) m |= std::uint64_t{1} << r.below(63);
  return m;
}

std::uint64_t randomSignificand(Random& r) {
  switch (r.below(8)) {
    case 0:
      return sparseSignificand(r);
    case 1:
      return ~(std::uint64_t{1} << r.below(63));  // nearly all ones
    case 2:
      return IntegerBit | (r.next() >> r.below(64) << r.below(64));  // a run of bits
    default:
      return r.next() | IntegerBit;
  }
}

// A finite operand, mostly normal, in the exponent range [lo, hi]; field 0 gives a
// denormal.
Bits randomFinite(Random& r, int lo, int hi) {
  const std::uint16_t sign = (r.next() & 1) != 0 ? 0x8000 : 0;
  const int e = lo + static_cast<int>(r.below(static_cast<std::uint64_t>(hi - lo + 1)));
  std::uint64_t m = randomSignificand(r);
  if (e <= 0) return {sign, m >> (1 + r.below(63))};
  return {static_cast<std::uint16_t>(sign | e), m};
}

// A pair for a binary operation: exponents near each other (cancellation, halfway
// sums), anywhere, or placed so that the result leaves the normal range.
std::pair<Bits, Bits> randomPair(Random& r, bool multiplicative) {
  Bits a = randomFinite(r, 0, 0x7FFE);
  Bits b;
  const int ea = a.signExp & 0x7FFF;
  switch (r.below(4)) {
    case 0:
      b = randomFinite(r, 0, 0x7FFE);
      break;
    case 1: {
      // Near a's exponent, or for * and / near the bound where the result overflows or
      // underflows.
      int target = ea;
      if (multiplicative) {
        const int edge = (r.next() & 1) != 0 ? 0x7FFF + 16383 : 16383 - 64;
        target = (r.next() & 1) != 0 ? edge - ea : ea - edge + 16383 + 16383;
        target = target < 0 ? 0 : (target > 0x7FFE ? 0x7FFE : target);
      }
      const int d = static_cast<int>(r.below(140)) - 70;
      const int e = target + d;
      b = randomFinite(r, e < 0 ? 0 : (e > 0x7FFE ? 0x7FFE : e),
                       e < 0 ? 0 : (e > 0x7FFE ? 0x7FFE : e));
      break;
    }
    case 2:
      b = randomFinite(r, 0, 130);  // small and denormal
      a = randomFinite(r, 0, 130);
      break;
    default:
      // Real6-shaped: 40-bit significands inside the Real6 range, as the programs use.
      a = {static_cast<std::uint16_t>((a.signExp & 0x8000) | (16255 + r.below(255))),
           (r.next() | IntegerBit) & ~((std::uint64_t{1} << 24) - 1)};
      b = {static_cast<std::uint16_t>((r.next() & 0x8000) | (16255 + r.below(255))),
           (r.next() | IntegerBit) & ~((std::uint64_t{1} << 24) - 1)};
      break;
  }
  return {a, b};
}

struct BinaryOp {
  const char* name;
  SoftFloat80 (*soft)(SoftFloat80, SoftFloat80);
  NativeFloat80 (*native)(NativeFloat80, NativeFloat80);
  bool multiplicative;
};
const BinaryOp BinaryOps[] = {
    {"add", SoftFloat80::add, NativeFloat80::add, false},
    {"sub", SoftFloat80::sub, NativeFloat80::sub, false},
    {"mul", SoftFloat80::mul, NativeFloat80::mul, true},
    {"div", SoftFloat80::div, NativeFloat80::div, true},
};

void checkBinary(const BinaryOp& op, Mismatches& m, Bits a, Bits b) {
  const Bits soft = bitsOf(op.soft(SoftFloat80::fromBits(a.signExp, a.significand),
                                   SoftFloat80::fromBits(b.signExp, b.significand)));
  const Bits native = bitsOf(op.native(NativeFloat80::fromBits(a.signExp, a.significand),
                                       NativeFloat80::fromBits(b.signExp, b.significand)));
  m.check(soft, native, [&] { return hex(a) + " , " + hex(b); });
}

TEST(SoftFloat80, BinaryOperationsOnBoundaryPairsMatchTheX87) {
  const std::vector<Bits> operands = boundaryOperands();
  for (const BinaryOp& op : BinaryOps) {
    Mismatches m(op.name);
    for (Bits a : operands)
      for (Bits b : operands) checkBinary(op, m, a, b);
  }
}

TEST(SoftFloat80, BinaryOperationsOnRandomPairsMatchTheX87) {
  for (const BinaryOp& op : BinaryOps) {
    Random r(0x5EED0000u + (op.multiplicative ? 1 : 0) + (op.soft == SoftFloat80::sub ? 2 : 0) +
             (op.soft == SoftFloat80::div ? 4 : 0));
    Mismatches m(op.name);
    for (int k = 0; k < count(4'000'000); ++k) {
      const auto [a, b] = randomPair(r, op.multiplicative);
      checkBinary(op, m, a, b);
    }
  }
}

// Every binade's two ends against a few partners, and results exactly halfway between
// two neighbours (ties to even): sums with half an ulp of the larger operand, products
// of a 33-bit and a 32-bit odd significand, whose 65-bit product ends in a lone 1.
TEST(SoftFloat80, BinadeEndsAndHalfwayCasesMatchTheX87) {
  const std::uint64_t ends[] = {IntegerBit, ~std::uint64_t{0}};
  const Bits partners[] = {{0x3FFF, IntegerBit},        {0x3FFF, 0xC000000000000000u},
                           {0x3FFE, ~std::uint64_t{0}}, {0xBFFF, IntegerBit | 1},
                           {0x4000, IntegerBit},        {0x3FC0, IntegerBit}};
  for (const BinaryOp& op : BinaryOps) {
    Mismatches m(op.name);
    for (int field = 1; field <= 0x7FFE; ++field) {
      for (std::uint64_t end : ends) {
        const Bits a{static_cast<std::uint16_t>(field), end};
        for (Bits b : partners) {
          checkBinary(op, m, a, b);
          checkBinary(op, m, b, a);
        }
        checkBinary(op, m, a,
                    {static_cast<std::uint16_t>(field),
                     end == IntegerBit ? ~std::uint64_t{0} : IntegerBit});
      }
    }
  }
  Random r(0x7135);
  Mismatches sums("add halfway");
  Mismatches products("mul halfway");
  for (int k = 0; k < count(500'000); ++k) {
    const int field = 70 + static_cast<int>(r.below(0x7FFE - 140));
    const Bits a{static_cast<std::uint16_t>(field), r.next() | IntegerBit};
    const std::uint16_t sign = (k & 1) != 0 ? 0x8000 : 0;
    // Half an ulp of a, and that with the lowest bit of the next word set or not.
    for (std::uint64_t tail : {IntegerBit, IntegerBit | 1, ~std::uint64_t{0}})
      checkBinary(BinaryOps[0], sums, a, {static_cast<std::uint16_t>(sign | (field - 64)), tail});
    const std::uint64_t x = (std::uint64_t{1} << 32) | r.next() >> 32 | 1;
    const std::uint64_t y = (std::uint64_t{1} << 31) | (r.next() >> 33) | 1;
    const int ex = 0x3FFF + static_cast<int>(r.below(64)) - 32;
    checkBinary(BinaryOps[2], products, {static_cast<std::uint16_t>(ex), x << 31},
                {static_cast<std::uint16_t>(sign | 0x3FFF), y << 32});
  }
}

void checkSqrt(Mismatches& m, Bits a) {
  const Bits soft = bitsOf(SoftFloat80::sqrt(SoftFloat80::fromBits(a.signExp, a.significand)));
  const Bits native =
      bitsOf(NativeFloat80::sqrt(NativeFloat80::fromBits(a.signExp, a.significand)));
  m.check(soft, native, [&] { return hex(a); });
}

TEST(SoftFloat80, SquareRootMatchesTheX87) {
  Mismatches m("sqrt");
  for (Bits a : boundaryOperands()) checkSqrt(m, a);
  Random r(0x50F7);
  for (int k = 0; k < count(2'000'000); ++k) {
    Bits a = randomFinite(r, 0, 0x7FFE);
    if (k % 2 == 0) a.signExp &= 0x7FFF;
    checkSqrt(m, a);
  }
  // Perfect squares and their neighbours: exact results and the nearest misses.
  for (std::uint64_t s = 1; s < count(200'000); ++s) {
    for (std::uint64_t root : {s, s << 32, (s << 32) | 0xFFFFFFFFu}) {
      const SoftFloat80 x =
          SoftFloat80::mul(SoftFloat80::fromInt64(static_cast<std::int64_t>(root >> 1)),
                           SoftFloat80::fromInt64(static_cast<std::int64_t>(root >> 1)));
      checkSqrt(m, bitsOf(x));
      checkSqrt(m, {x.signExp(), x.significand() + 1});
      checkSqrt(m, {x.signExp(), x.significand() - 1});
    }
  }
}

TEST(SoftFloat80, FromInt64MatchesTheX87) {
  Mismatches m("fromInt64");
  auto check = [&m](std::int64_t v) {
    m.check(bitsOf(SoftFloat80::fromInt64(v)), bitsOf(NativeFloat80::fromInt64(v)),
            [&] { return std::to_string(v); });
  };
  for (std::int64_t v : {INT64_MIN, INT64_MIN + 1, INT64_MAX, std::int64_t{0}, std::int64_t{1},
                         std::int64_t{-1}, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}})
    check(v);
  Random r(0x1264);
  for (int k = 0; k < count(1'000'000); ++k)
    check(static_cast<std::int64_t>(r.next() >> r.below(64)) * ((k & 1) != 0 ? -1 : 1));
}

// The operations that Extended does in its own integer code, against the x87's
// instructions: rounding to integral (frndint), truncation to 32 bits (fisttp, whose
// out-of-range result is the same -2147483648) and the comparisons.
long double x87RoundToIntegral(long double x) {
  long double r;
  __asm__("frndint" : "=t"(r) : "0"(x));
  return r;
}
std::int32_t x87TruncToInt32(long double x) {
  std::int32_t r;
  __asm__("fisttpl %0" : "=m"(r) : "t"(x) : "st");
  return r;
}

// The values an Extended can hold: no infinity, NaN or refused encoding, and no
// pseudo-denormal (no operation makes one; the x87 compares it equal to a normal).
bool isFiniteOperand(Bits a) {
  const int field = a.signExp & 0x7FFF;
  if (field == 0) return (a.significand & IntegerBit) == 0;
  return field != 0x7FFF && (a.significand & IntegerBit) != 0;
}

// Finite operands where rounding and truncation change: integers, halfway values and
// their neighbours, the ends of the 32-bit range.
std::vector<Bits> integralOperands() {
  std::vector<Bits> v;
  for (Bits a : boundaryOperands())
    if (isFiniteOperand(a)) v.push_back(a);
  for (std::int64_t k :
       {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{3},
        std::int64_t{INT32_MAX} - 1, std::int64_t{INT32_MAX}, std::int64_t{INT32_MAX} + 1,
        std::int64_t{1} << 40, (std::int64_t{1} << 62) + 1}) {
    for (std::int64_t sign : {1, -1}) {
      const NativeFloat80 whole = NativeFloat80::fromInt64(sign * k);
      const NativeFloat80 half = NativeFloat80::fromNative(whole.native() + sign * 0.5L);
      for (NativeFloat80 x : {whole, half}) {
        for (long double n : {x.native(), std::nextafter(x.native(), -1e4000L),
                              std::nextafter(x.native(), 1e4000L)})
          v.push_back(bitsOf(NativeFloat80::fromNative(n)));
      }
    }
  }
  return v;
}

TEST(ExtendedIntegerCode, RoundingTruncationAndComparisonsMatchTheX87) {
  Mismatches round("roundToIntegral");
  Mismatches trunc("truncToInt32");
  Mismatches compare("comparisons");
  auto check = [&](Bits a, Bits b) {
    const Extended x = Extended::fromBits(a.signExp, a.significand);
    const long double n = NativeFloat80::fromBits(a.signExp, a.significand).native();
    round.check(bitsOf(x.roundToIntegral()),
                bitsOf(NativeFloat80::fromNative(x87RoundToIntegral(n))), [&] { return hex(a); });
    trunc.check({0, static_cast<std::uint32_t>(x.truncToInt32())},
                {0, static_cast<std::uint32_t>(x87TruncToInt32(n))}, [&] { return hex(a); });
    const Extended y = Extended::fromBits(b.signExp, b.significand);
    const long double m = NativeFloat80::fromBits(b.signExp, b.significand).native();
    const std::uint64_t ours = (x == y ? 1 : 0) | (x < y ? 2 : 0) | (y < x ? 4 : 0);
    const std::uint64_t theirs = (n == m ? 1 : 0) | (n < m ? 2 : 0) | (m < n ? 4 : 0);
    compare.check({0, ours}, {0, theirs}, [&] { return hex(a) + " , " + hex(b); });
  };
  const std::vector<Bits> operands = integralOperands();
  for (Bits a : operands)
    for (Bits b : operands) check(a, b);
  Random r(0x1A7E);
  for (int k = 0; k < count(1'000'000); ++k) {
    // Exponents around the integers (2^-2 to 2^66), and anywhere.
    const Bits a = (k & 1) != 0 ? randomFinite(r, 0x3FFD, 0x4041) : randomFinite(r, 0, 0x7FFE);
    Bits b = randomFinite(r, 0x3FFD, 0x4041);
    if (k % 3 == 0) b = {a.signExp, a.significand + (r.next() & 1)};  // equal or neighbours
    check(a, b);
  }
}

}  // namespace
}  // namespace samples

#endif
