#include "lib/float80_native.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "the native Extended is the x87 format; configure with -DSAMPLES_SOFT_EXTENDED=ON"
#endif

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
#endif
}

}  // namespace samples
