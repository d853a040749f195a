// e^x and pi in Extended's own operations, for the laws the programs compare a sample
// with (the fitted law of the chart, the chi-square law of the p-value). Built from +,
// -, x, / and the suite's correctly rounded ln in a fixed order, so the processor's
// Extended and the software one give the same bits on every machine.
#ifndef LIB_EXPONENTIAL_H_
#define LIB_EXPONENTIAL_H_

#include "lib/extended.h"

namespace samples {

// e^x within a few units in the last place for x <= 11000; 0 below -11000. x = k ln 2 + r
// with |r| <= 0.35 (ln 2 split so that k x its high part is exact), e^r by its Taylor
// series to r^24 / 24!, then the exact scaling by 2^k. x above 11000 is taken as 11000:
// no caller asks for it (the laws need x <= 0).
Extended exponential(Extended x);

// pi rounded to the 64-bit significand (C90FDAA2 2168C234 C4.. rounds up).
Extended pi();

}  // namespace samples

#endif  // LIB_EXPONENTIAL_H_
