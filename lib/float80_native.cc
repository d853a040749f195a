#include "lib/float80_native.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the native Extended is the x87 format; configure with -DSAMPLES_SOFT_EXTENDED=ON"
#endif

#include <cstdint>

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

}  // namespace samples
