// The logarithm against exact references written here in big-integer fixed point, not
// with the routine under test:
// - for the values k / 2^32 (the uniform source's): ln j summed step by step from
//   ln 2^b with ln(j + 1) − ln j = 2 atanh(1 / (2j + 1)), and ln 2 = Σ 1 / (i 2^i);
// - for random Extended values: exp at the two halfway points around the result, by
//   its Taylor series, compared with the operand exactly.
// A result is correct when the exact value lies strictly between the halfway points
// around it; the references carry their own error bounds, and a case they cannot
// decide fails too. SAMPLES_LN_CHECK_COUNT (a build option) sets how many k / 2^32.
#include "lib/logarithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "lib/extended.h"
#include "tests/support/random.h"

#ifndef SAMPLES_LN_CHECK_COUNT
#define SAMPLES_LN_CHECK_COUNT 10000000
#endif

namespace samples {
namespace {

using wide::U128;

constexpr int Bias = 16383;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// An unsigned fixed-point number: limbs[0..3] the 256 fraction bits, limbs[4] the
// integer part. Every operation truncates.
constexpr int Limbs = 5;
constexpr int FractionBits = 256;
struct Big {
  std::array<std::uint64_t, Limbs> limb{};
};

Big bigInteger(std::uint64_t v) {
  Big r;
  r.limb[Limbs - 1] = v;
  return r;
}

// v × 2^(shift − 256), exactly. REQUIRES: 0 <= shift and the result fits.
Big bigShifted(std::uint64_t v, int shift) {
  Big r;
  const int word = shift / 64, bit = shift % 64;
  r.limb[word] = v << bit;
  if (bit != 0 && word + 1 < Limbs) r.limb[word + 1] = v >> (64 - bit);
  return r;
}

bool operator<(const Big& a, const Big& b) {
  for (int i = Limbs - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  return false;
}
bool isZero(const Big& a) { return a.limb == Big{}.limb; }

Big operator+(const Big& a, const Big& b) {
  Big r;
  U128 carry = 0;
  for (int i = 0; i < Limbs; ++i) {
    const U128 s = U128{a.limb[i]} + b.limb[i] + carry;
    r.limb[i] = static_cast<std::uint64_t>(s);
    carry = s >> 64;
  }
  return r;
}

// |a − b|
Big distance(const Big& a, const Big& b) {
  const Big& hi = a < b ? b : a;
  const Big& lo = a < b ? a : b;
  Big r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < Limbs; ++i) {
    const U128 d = U128{hi.limb[i]} - lo.limb[i] - borrow;
    r.limb[i] = static_cast<std::uint64_t>(d);
    borrow = (d >> 64) != 0 ? 1 : 0;
  }
  return r;
}

Big operator/(const Big& a, std::uint64_t d) {
  Big r;
  U128 rem = 0;
  for (int i = Limbs - 1; i >= 0; --i) {
    const U128 cur = (rem << 64) | a.limb[i];
    r.limb[i] = static_cast<std::uint64_t>(cur / d);
    rem = cur % d;
  }
  return r;
}

Big operator*(const Big& a, std::uint64_t m) {
  Big r;
  U128 carry = 0;
  for (int i = 0; i < Limbs; ++i) {
    const U128 p = U128{a.limb[i]} * m + carry;
    r.limb[i] = static_cast<std::uint64_t>(p);
    carry = p >> 64;
  }
  return r;
}

Big operator*(const Big& a, const Big& b) {
  std::array<std::uint64_t, 2 * Limbs> p{};
  for (int i = 0; i < Limbs; ++i) {
    U128 carry = 0;
    for (int j = 0; j < Limbs; ++j) {
      const U128 t = U128{a.limb[i]} * b.limb[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    p[i + Limbs] = static_cast<std::uint64_t>(carry);
  }
  Big r;
  for (int i = 0; i < Limbs; ++i) r.limb[i] = p[i + FractionBits / 64];
  return r;
}

// A signed value: magnitude and sign.
struct Signed {
  bool negative;
  Big magnitude;
};

Signed operator+(const Signed& a, const Signed& b) {
  if (a.negative == b.negative) return {a.negative, a.magnitude + b.magnitude};
  const bool aBigger = b.magnitude < a.magnitude;
  return {aBigger ? a.negative : b.negative, distance(a.magnitude, b.magnitude)};
}

// ln 2 = Σ 1 / (i 2^i), within 300 units of 2^-256 (each term truncated once, and
// the tail after the last non-zero term).
Big lnTwo() {
  Big sum;
  for (int i = 1; i < FractionBits; ++i) sum = sum + bigShifted(1, FractionBits - i) / i;
  return sum;
}
const Big Ln2 = lnTwo();
constexpr std::uint64_t Ln2Error = 300;

// Allowances in units of 2^-256, far above what the sums can accumulate.
constexpr std::uint64_t StepError = 64;  // per step of ln(j + 1) − ln j

std::string hex(Float80Bits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X %016" PRIX64, b.signExp, b.significand);
  return text;
}

// The magnitude of a finite non-zero Extended result as Big, exactly, and the halfway
// points next to it, away from zero and toward zero. REQUIRES: 2^-64 <= |y| < 2^63.
struct Bracket {
  Big value, awayFromZero, towardZero;
};
Bracket bracketOf(Float80Bits y) {
  const int shift = (y.signExp & 0x7FFF) - Bias - 63 + FractionBits;  // of the last bit
  const Big value = bigShifted(y.significand, shift);
  const Big half = bigShifted(1, shift - 1);
  const Big quarter = bigShifted(1, shift - 2);
  return {value, value + half, distance(value, y.significand == IntegerBit ? quarter : half)};
}

// How a reference that is within `error` of the exact |ln x| judges y.
enum class Verdict { Correct, Wrong, Undecided };
Verdict judge(Float80Bits y, bool exactNegative, const Big& exact, std::uint64_t error) {
  if (((y.signExp & 0x8000) != 0) != exactNegative) return Verdict::Wrong;
  const Bracket b = bracketOf(y);
  const Big e = bigShifted(error, 0);
  // Correct: towardZero < exact < awayFromZero, with the error on the safe side.
  const bool inside = b.towardZero + e < exact && exact + e < b.awayFromZero;
  if (inside) return Verdict::Correct;
  const bool outside = exact + e < b.towardZero || b.awayFromZero + e < exact;
  return outside ? Verdict::Wrong : Verdict::Undecided;
}

Float80Bits lnOf(Float80Bits x) {
  const Extended r = ln(Extended::fromBits(x.signExp, x.significand));
  return {r.signExp(), r.significand()};
}

// Counts failures and shows the first few.
class Failures {
 public:
  explicit Failures(const char* what) : what_(what) {}
  ~Failures() { EXPECT_EQ(0u, count_) << what_ << ": " << count_ << " of " << runs_; }
  void pass() { ++runs_; }
  void fail(const std::string& text) {
    ++runs_;
    if (++count_ <= 10) ADD_FAILURE() << what_ << ": " << text;
  }
  std::uint64_t runs() const { return runs_; }
  // A verdict on y = ln x.
  void record(Verdict v, Float80Bits x, Float80Bits y) {
    if (v == Verdict::Correct)
      pass();
    else if (v == Verdict::Wrong)
      fail("ln " + hex(x) + " gave " + hex(y));
    else
      fail("the reference cannot decide ln " + hex(x));
  }

 private:
  const char* what_;
  std::uint64_t runs_ = 0, count_ = 0;
};

// The j of binade b (2^b <= j < 2^(b+1)) to take from the start of the binade, for about
// `total` values k / 2^32 = j × 2^s / 2^32 (s = 0 .. 31 − b): every binade gets a share,
// and the binade of the source's 24-bit values, b = 23, the rest.
std::uint64_t takenInBinade(int b, std::uint64_t total) {
  const std::uint64_t shifts = static_cast<std::uint64_t>(32 - b);
  const std::uint64_t share = total / 48 / shifts;
  const std::uint64_t full = std::uint64_t{1} << b;
  if (b < 23) return std::max<std::uint64_t>(1, std::min(full, share));
  std::uint64_t used = 0;
  for (int c = 0; c < 23; ++c) used += takenInBinade(c, total) * static_cast<std::uint64_t>(32 - c);
  return std::min(full, std::max<std::uint64_t>(1, (total - std::min(total, used)) / shifts));
}

TEST(Logarithm, IsCorrectlyRoundedForTheValuesOfTheUniformSource) {
  Failures rounding("ln(k / 2^32)");
  Failures bound("fast estimate within its bound");
  Failures slow("slow path agrees");
  Failures reference("reference at the end of a binade");
  for (int b = 0; b <= 23; ++b) {
    const std::uint64_t first = std::uint64_t{1} << b;
    const std::uint64_t taken = takenInBinade(b, SAMPLES_LN_CHECK_COUNT);
    Big lnJ = Ln2 * static_cast<std::uint64_t>(b);  // ln 2^b
    std::uint64_t error = Ln2Error * static_cast<std::uint64_t>(b);
    for (std::uint64_t j = first; j < first + taken; ++j) {
      for (int s = 0; s < 32 - b; ++s) {
        // x = j × 2^(s − 32): ln x = ln j − (32 − s) ln 2 < 0.
        const int field = Bias + b + s - 32;
        const Float80Bits x{static_cast<std::uint16_t>(field), j << (63 - b)};
        const Big exact = distance(Ln2 * static_cast<std::uint64_t>(32 - s), lnJ);
        const std::uint64_t exactError = error + Ln2Error * static_cast<std::uint64_t>(32 - s);
        const Float80Bits y = lnOf(x);
        rounding.record(judge(y, true, exact, exactError), x, y);
        // The fast estimate within its claimed bound of the exact value.
        const LnEstimate e = lnEstimate(x);
        const int shift = e.exp - Bias - 127 + FractionBits;  // of the estimate's last bit
        const Big estimate = bigShifted(static_cast<std::uint64_t>(e.sig), shift) +
                             bigShifted(static_cast<std::uint64_t>(e.sig >> 64), shift + 64);
        const Big allowed = bigShifted(e.errorBound, shift) + bigShifted(exactError, 0);
        if (e.negative && distance(estimate, exact) < allowed)
          bound.pass();
        else
          bound.fail("estimate of ln " + hex(x));
        if ((j + static_cast<std::uint64_t>(s)) % 97 == 0) {
          const Float80Bits z = lnBySlowPath(x);
          if (z.signExp == y.signExp && z.significand == y.significand)
            slow.pass();
          else
            slow.fail("ln " + hex(x) + ": slow " + hex(z) + ", result " + hex(y));
        }
      }
      // ln(j + 1) = ln j + 2 Σ 1 / ((2i + 1)(2j + 1)^(2i + 1))
      const std::uint64_t n = 2 * j + 1;
      Big power = bigInteger(1) / n;
      Big sum;
      for (std::uint64_t i = 1; !isZero(power); i += 2) {
        sum = sum + power / i;
        power = power / (n * n);
      }
      lnJ = lnJ + sum + sum;
      error += StepError;
    }
    if (taken == first) {  // a whole binade: ln 2^(b + 1) again
      const Big expected = Ln2 * static_cast<std::uint64_t>(b + 1);
      if (distance(lnJ, expected) < bigShifted(error + Ln2Error * (b + 1), 0))
        reference.pass();
      else
        reference.fail("ln 2^" + std::to_string(b + 1));
    }
  }
  RecordProperty("values", std::to_string(rounding.runs()));
}

// exp(z) − x for |z| < 12000 and a positive x: z = n ln 2 + r, exp(z) = 2^n exp(r), and
// exp(r) by its Taylor series. Only the sign counts; 0 when the error bound does not
// decide it.
int expMinus(const Signed& z, Float80Bits x) {
  // n, the nearest integer to z / ln 2: a double is good enough to choose it.
  const double approx = (static_cast<double>(z.magnitude.limb[4]) +
                         static_cast<double>(z.magnitude.limb[3]) * 0x1p-64) *
                        (z.negative ? -1 : 1);
  const long long n = std::llround(approx / 0.6931471805599453);
  const std::uint64_t absN = static_cast<std::uint64_t>(n < 0 ? -n : n);
  const Signed r = z + Signed{n > 0, Ln2 * absN};  // z − n ln 2, |r| < 0.35
  Big positive, negative, term = bigInteger(1);
  for (std::uint64_t i = 0; !isZero(term); ++i) {
    if (i > 0) term = term * r.magnitude / i;
    (r.negative && i % 2 == 1 ? negative : positive) =
        (r.negative && i % 2 == 1 ? negative : positive) + term;
  }
  const Big e = distance(positive, negative);  // exp(r), in (0.7, 1.5)
  const std::uint64_t error = 4 * (absN * Ln2Error + 2) + 1000;
  // x / 2^n exactly; far from 1 when the exponents alone decide.
  const int field = (x.signExp & 0x7FFF) == 0 ? 1 : (x.signExp & 0x7FFF);
  const long long shift = field - Bias - 63 - n + FractionBits;
  const int width = 64 - std::countl_zero(x.significand);
  if (shift + width - 1 < FractionBits - 2) return -1;  // x / 2^n < 1/2
  if (shift + width - 1 > FractionBits + 1) return 1;   // x / 2^n >= 4
  const Big scaled = bigShifted(x.significand, static_cast<int>(shift));
  if (distance(e, scaled) < bigShifted(error, 0)) return 0;
  return scaled < e ? 1 : -1;
}

using samples_test::Random;

// Positive finite operands of every kind: anywhere, next to 1 on both sides, the
// uniform source's range, denormals, the ends of binades.
Float80Bits randomOperand(Random& r) {
  const auto field = [&](std::uint64_t lo, std::uint64_t hi) {
    return static_cast<std::uint16_t>(lo + r.below(hi - lo + 1));
  };
  switch (r.below(7)) {
    case 0:
      return {field(1, 0x7FFE), r.next() | IntegerBit};
    case 1:
      return {Bias, IntegerBit | (r.next() >> (1 + r.below(63)))};
    case 2:
      return {Bias - 1, 0 - std::max<std::uint64_t>(1, r.next() >> (1 + r.below(63)))};
    case 3:
      return {field(Bias - 32, Bias - 1),
              (r.next() | IntegerBit) & ~((std::uint64_t{1} << 40) - 1)};
    case 4:
      return {0, std::max<std::uint64_t>(1, r.next() >> (1 + r.below(63)))};
    case 5: {
      const std::uint64_t ends[] = {IntegerBit, IntegerBit + 1, ~std::uint64_t{0},
                                    ~std::uint64_t{0} - 1};
      return {field(1, 0x7FFE), ends[r.below(4)]};
    }
    default:
      return {field(Bias - 70, Bias + 70), r.next() | IntegerBit};
  }
}

// ln x by the exp reference: Correct when exp of the halfway point below y is below x
// and exp of the one above is above.
Verdict judgeByExp(Float80Bits x, Float80Bits y) {
  if (x.signExp == Bias && x.significand == IntegerBit)
    return y.signExp == 0 && y.significand == 0 ? Verdict::Correct : Verdict::Wrong;
  const Bracket b = bracketOf(y);
  const bool negative = (y.signExp & 0x8000) != 0;
  const Signed lower = negative ? Signed{true, b.awayFromZero} : Signed{false, b.towardZero};
  const Signed upper = negative ? Signed{true, b.towardZero} : Signed{false, b.awayFromZero};
  const int below = expMinus(lower, x), above = expMinus(upper, x);
  if (below < 0 && above > 0) return Verdict::Correct;
  return below == 0 || above == 0 ? Verdict::Undecided : Verdict::Wrong;
}

TEST(Logarithm, IsCorrectlyRoundedForRandomOperands) {
  Failures rounding("ln of random operands");
  Failures slow("slow path agrees");
  Random r(0x1061);
  auto check = [&](Float80Bits x) {
    const Float80Bits y = lnOf(x);
    rounding.record(judgeByExp(x, y), x, y);
    const Float80Bits z = lnBySlowPath(x);
    if (z.signExp == y.signExp && z.significand == y.significand)
      slow.pass();
    else
      slow.fail("ln " + hex(x) + ": slow " + hex(z) + ", result " + hex(y));
  };
  check({Bias, IntegerBit});
  check({0, 1});                         // the smallest denormal
  check({0x7FFE, ~std::uint64_t{0}});    // the largest finite value
  check({Bias - 1, ~std::uint64_t{0}});  // 1 − 2^-64
  check({Bias, IntegerBit + 1});         // 1 + 2^-63
  for (int k = 0; k < SAMPLES_LN_CHECK_COUNT / 50; ++k) check(randomOperand(r));
}

// Operands whose fast estimate lies within its error bound of a halfway point (found
// by a search over some 10^10 operands): the rounding test must send them to the slow
// evaluation, which must round them correctly.
TEST(Logarithm, HardCasesGoToTheSlowPathAndRoundCorrectly) {
  const Float80Bits hard[] = {{0x3FE8, 0xC4309B0000000000u},
                              {0x3FD1, 0xC261898C8065F479u},
                              {0x3FE9, 0xFDD9601356C3E6F3u},
                              {0x4002, 0xFF7ABF9839DF9370u},
                              {0x4051, 0xAD786CC0C6F968D6u}};
  for (Float80Bits x : hard) {
    const LnEstimate e = lnEstimate(x);
    const std::uint64_t low = static_cast<std::uint64_t>(e.sig);
    const std::uint64_t fromHalf = low >= IntegerBit ? low - IntegerBit : IntegerBit - low;
    EXPECT_LE(fromHalf, e.errorBound) << hex(x);
    const Float80Bits y = lnOf(x);
    EXPECT_EQ(Verdict::Correct, judgeByExp(x, y)) << "ln " << hex(x) << " gave " << hex(y);
  }
}

}  // namespace
}  // namespace samples
