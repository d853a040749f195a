// Exact unsigned integers for judging conversions without the code under test, and the
// nearest value of the 80-bit format to a quotient of two of them. Header-only, so that
// the fuzz harnesses use it as the unit tests do.
#ifndef TESTS_SUPPORT_BIG_UINT_H_
#define TESTS_SUPPORT_BIG_UINT_H_

#include <cstdint>
#include <vector>

namespace samples_test {

// Little-endian 32-bit limbs, no high zero limb.
class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t v) {
    while (v != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }
  static BigUint powerOfTen(int n) {
    BigUint p(1);
    for (int i = 0; i < n; ++i) p.multiply(10);
    return p;
  }

  BigUint& multiply(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t v = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }
  BigUint& multiply(const BigUint& b) {
    std::vector<std::uint32_t> r(limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
        const std::uint64_t v = std::uint64_t{limbs_[i]} * b.limbs_[j] + r[i + j] + carry;
        r[i + j] = static_cast<std::uint32_t>(v);
        carry = v >> 32;
      }
      r[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(r);
    trim();
    return *this;
  }
  BigUint& shiftLeft(int bits) {
    if (limbs_.empty() || bits == 0) return *this;
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
    const int s = bits % 32;
    if (s != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - s);
        limb = (limb << s) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    return *this;
  }
  BigUint& add(const BigUint& b) {
    if (limbs_.size() < b.limbs_.size()) limbs_.resize(b.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t v =
          std::uint64_t{limbs_[i]} + (i < b.limbs_.size() ? b.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }
  // REQUIRES: *this >= b
  BigUint& subtract(const BigUint& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t v = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
      borrow = v < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    trim();
    return *this;
  }

  // *this = floor(*this / d); returns the remainder. REQUIRES: d != 0
  std::uint32_t divideSmall(std::uint32_t d) {
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t v = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(v / d);
      rest = v % d;
    }
    trim();
    return static_cast<std::uint32_t>(rest);
  }

  int bitLength() const {
    if (limbs_.empty()) return 0;
    int n = static_cast<int>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++n;
    return n;
  }
  bool isZero() const { return limbs_.empty(); }
  std::uint64_t low64() const {
    std::uint64_t v = 0;
    for (std::size_t i = limbs_.size() < 2 ? limbs_.size() : 2; i-- > 0;) v = (v << 32) | limbs_[i];
    return v;
  }

  friend int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

  // floor(a / b) and the remainder, by shifting and subtracting. REQUIRES: b != 0
  static void divide(const BigUint& a, const BigUint& b, BigUint& quotient, BigUint& remainder) {
    quotient = BigUint();
    remainder = BigUint();
    for (int i = a.bitLength() - 1; i >= 0; --i) {
      remainder.shiftLeft(1);
      if ((a.limbs_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1) {
        if (remainder.limbs_.empty()) remainder.limbs_.push_back(0);
        remainder.limbs_[0] |= 1;
      }
      quotient.shiftLeft(1);
      if (compare(remainder, b) >= 0) {
        remainder.subtract(b);
        if (quotient.limbs_.empty()) quotient.limbs_.push_back(0);
        quotient.limbs_[0] |= 1;
      }
    }
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// The 80-bit format's nearest value (ties to even) to num / den, both non-zero, as its
// biased exponent and significand; for quotients well inside the normal range.
struct ExtendedBits {
  int exponentField;
  std::uint64_t significand;
};
inline ExtendedBits nearestExtended(const BigUint& num, const BigUint& den) {
  // q = floor(num x 2^s / den) with 2^63 <= q < 2^64, then one rounding on the remainder.
  int s = 63 - (num.bitLength() - den.bitLength());
  for (;;) {
    BigUint n = num, d = den;
    if (s >= 0)
      n.shiftLeft(s);
    else
      d.shiftLeft(-s);
    BigUint q, r;
    BigUint::divide(n, d, q, r);
    if (q.bitLength() != 64) {
      s += q.bitLength() > 64 ? -1 : 1;
      continue;
    }
    r.shiftLeft(1);
    std::uint64_t m = q.low64();
    const int half = compare(r, d);
    if (half > 0 || (half == 0 && (m & 1) != 0)) {
      ++m;
      if (m == 0) {  // carried out: 2^64 x 2^-s
        m = std::uint64_t{1} << 63;
        --s;
      }
    }
    return {16383 + 63 - s, m};
  }
}

}  // namespace samples_test

#endif  // TESTS_SUPPORT_BIG_UINT_H_
