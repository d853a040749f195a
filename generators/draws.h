// The draw operations of the laws. Each widens its Real6 operands exactly, computes in
// Extended and stores the result once through extendedToReal6 (a value too large stops
// with 205); drawNormal also stores its running sum after each of its twelve additions.
#ifndef GENERATORS_DRAWS_H_
#define GENERATORS_DRAWS_H_

#include <cstdint>

#include "generators/uniform_source.h"
#include "lib/real6.h"

namespace samples {

Real6 drawUniform(UniformSource& source, Real6 LowLimit, Real6 HighLimit);
Real6 drawExponential(UniformSource& source, Real6 LawMean);
Real6 drawNormal(UniformSource& source, Real6 LawMean, Real6 LawStdDev);  // 12 values
std::int16_t drawDiscrete(UniformSource& source);                         // 0..4

}  // namespace samples

#endif  // GENERATORS_DRAWS_H_
