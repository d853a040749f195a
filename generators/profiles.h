// The constant profiles of the five generator programs.
#ifndef GENERATORS_PROFILES_H_
#define GENERATORS_PROFILES_H_

#include "generators/generator_frame.h"

namespace samples {

extern const GeneratorProfile Uniform01Profile;    // gen_uniform01 -> "h"
extern const GeneratorProfile UniformProfile;      // gen_uniform -> "h1"
extern const GeneratorProfile ExponentialProfile;  // gen_exponential -> "h2"
extern const GeneratorProfile NormalProfile;       // gen_normal -> "h3"
extern const GeneratorProfile DiscreteProfile;     // gen_discrete -> "b"

}  // namespace samples

#endif  // GENERATORS_PROFILES_H_
