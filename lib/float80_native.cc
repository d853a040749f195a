#include "lib/float80_native.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the native Extended is the x87 format; configure with -DSAMPLES_SOFT_EXTENDED=ON"
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

#if __has_include(<fpu_control.h>)
#include <fpu_control.h>
#define SAMPLES_X87_CONTROL 1
#endif

namespace samples {

void NativeFloat80::prepareArithmetic() {
#ifdef SAMPLES_X87_CONTROL
  // Round to nearest, 64-bit significand; the exception masks stay as they are:
  // Extended judges every result itself.
  fpu_control_t cw;
  _FPU_GETCW(cw);
  cw = static_cast<fpu_control_t>((cw & ~(_FPU_RC_ZERO | _FPU_EXTENDED)) | _FPU_RC_NEAREST |
                                  _FPU_EXTENDED);
  _FPU_SETCW(cw);
#else
  // No <fpu_control.h> (Windows, where a new thread may start at 53 bits): the same
  // control word set with the instructions themselves.
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<std::uint16_t>((cw & ~0x0F00u) | 0x0300u);  // nearest, 64-bit significand
  __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
}

// The compiler must not move or merge these operations: each one is a rounding point.
NativeFloat80 NativeFloat80::fromBits(std::uint16_t signExp, std::uint64_t significand) {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &significand, 8);
  std::memcpy(raw + 8, &signExp, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return fromNative(v);
}

NativeFloat80 NativeFloat80::fromInt64(std::int64_t v) {
  return fromNative(static_cast<long double>(v));
}

std::uint16_t NativeFloat80::signExp() const {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &v_, sizeof raw);
  std::uint16_t se;
  std::memcpy(&se, raw + 8, 2);
  return se;
}

std::uint64_t NativeFloat80::significand() const {
  std::uint64_t m;
  std::memcpy(&m, &v_, 8);
  return m;
}

NativeFloat80 NativeFloat80::add(NativeFloat80 a, NativeFloat80 b) {
  return fromNative(a.v_ + b.v_);
}
NativeFloat80 NativeFloat80::sub(NativeFloat80 a, NativeFloat80 b) {
  return fromNative(a.v_ - b.v_);
}
NativeFloat80 NativeFloat80::mul(NativeFloat80 a, NativeFloat80 b) {
  return fromNative(a.v_ * b.v_);
}
NativeFloat80 NativeFloat80::div(NativeFloat80 a, NativeFloat80 b) {
  return fromNative(a.v_ / b.v_);
}
NativeFloat80 NativeFloat80::sqrt(NativeFloat80 a) { return fromNative(std::sqrt(a.v_)); }

}  // namespace samples
