// The software Extended against the x87 itself: both backends get the same operands
// and must give the same bits. Only where long double is the x87 format.
#include <cfloat>
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/float80_native.h"
#include "lib/float80_soft.h"
#include "lib/real6.h"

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

// splitmix64: fixed seeds, so a failure reproduces.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  std::uint64_t state_;
};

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

// ln through its use in the draws: extendedToReal6(n × ln u) for u a uniform value
// (24 significant bits, in [2^-32, 1 − 2^-24]) and law means n as typed.
template <typename F>
Real6 scaledLogAsStored(Bits u, Bits n) {
  const F l = F::ln(F::fromBits(u.signExp, u.significand));
  const F p = F::mul(F::fromBits(n.signExp, n.significand), l);
  return extendedToReal6(Extended::fromBits(p.signExp(), p.significand()));
}

std::string hex(const Real6& r) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", r.bytes[0], r.bytes[1],
                r.bytes[2], r.bytes[3], r.bytes[4], r.bytes[5]);
  return text;
}

TEST(SoftFloat80, ScaledLogarithmOfUniformValuesStoresTheSameReal6) {
  // The negated law means, as Real6 values widened: 1, 2, 0.5, 10, 3.7, 0.1, 1234.5678.
  const std::int32_t means[][2] = {{1, 1},   {2, 1},  {1, 2},           {10, 1},
                                   {37, 10}, {1, 10}, {12345678, 10000}};
  std::vector<Bits> ns;
  for (const auto& mean : means) {
    const Extended n = -real6ToExtended(real6Constant(mean[0], mean[1]));
    ns.push_back({n.signExp(), n.significand()});
  }
  std::uint64_t runs = 0;
  std::uint64_t differ = 0;
  auto check = [&](std::uint64_t state) {
    // The source's value: state / 2^32 cut to 24 significant bits.
    const int lead = 63 - std::countl_zero(state);  // state > 0
    const std::uint64_t m = (state >> (lead > 23 ? lead - 23 : 0))
                            << (63 - (lead > 23 ? 23 : lead));
    const Bits u{static_cast<std::uint16_t>(16383 - 32 + lead), m};
    for (Bits n : ns) {
      ++runs;
      const Real6 soft = scaledLogAsStored<SoftFloat80>(u, n);
      const Real6 native = scaledLogAsStored<NativeFloat80>(u, n);
      if (soft == native) continue;
      if (++differ <= 10)
        ADD_FAILURE() << "u " << hex(u) << " n " << hex(n) << ": soft " << hex(soft) << ", x87 "
                      << hex(native);
    }
  };
  Random r(0x106);
  // Every exponent of u alike, then the ends: the smallest states and those next to 2^32.
  for (int k = 0; k < count(6'000'000); ++k) {
    const int lead = static_cast<int>(r.below(32));
    check((std::uint64_t{1} << lead) | (r.next() & ((std::uint64_t{1} << lead) - 1)));
  }
  for (std::uint64_t s = 1; s <= static_cast<std::uint64_t>(count(20'000)); ++s) {
    check(s);
    check((std::uint64_t{1} << 32) - (s << 8));
  }
  EXPECT_EQ(0u, differ) << differ << " of " << runs << " differ";
}

// The bits of ln itself. The x87 result is within 0.15 ulp of the exact
// Ln2Rounded64 × log2 x, which is what the software rounds correctly; about 2% of
// random operands, those within 0.1 ulp of a halfway point, come out one ulp apart.
// The Real6 the programs keep is the test above; this one bounds the distance and the
// share of such operands (the plain logarithm, without the x87's ln 2, gives 19%).
TEST(SoftFloat80, LogarithmIsWithinOneUlpOfTheX87) {
  std::uint64_t runs = 0;
  std::uint64_t oneUlp = 0;
  auto check = [&](Bits a) {
    ++runs;
    const Bits soft = bitsOf(SoftFloat80::ln(SoftFloat80::fromBits(a.signExp, a.significand)));
    const Bits native =
        bitsOf(NativeFloat80::ln(NativeFloat80::fromBits(a.signExp, a.significand)));
    if (soft == native) return;
    // Neighbours in the encoding order (ln of a finite operand stays inside one binade
    // or steps to the next one exactly at a power of two).
    const bool adjacent =
        soft.signExp == native.signExp &&
        (soft.significand + 1 == native.significand || native.significand + 1 == soft.significand);
    if (adjacent) {
      ++oneUlp;
      return;
    }
    ADD_FAILURE() << "ln " << hex(a) << ": soft " << hex(soft) << ", x87 " << hex(native);
  };
  for (Bits a : boundaryOperands()) check(a);
  Random r(0x10C);
  for (int k = 0; k < count(1'000'000); ++k) {
    switch (k % 4) {
      case 0:
        check(randomFinite(r, 0, 0x7FFE));
        break;
      case 1:  // near 1, both sides
        if ((k & 4) != 0)
          check({0x3FFF, IntegerBit | (r.next() >> (8 + r.below(56)))});
        else
          check({0x3FFE, 0 - (r.next() >> (8 + r.below(56)))});
        break;
      default:  // the range of the uniform values
        check({static_cast<std::uint16_t>(0x3FDF + r.below(33)), randomSignificand(r)});
        break;
    }
  }
  EXPECT_LT(oneUlp * 20, runs) << oneUlp << " of " << runs << " one ulp apart";
}

}  // namespace
}  // namespace samples

#endif
