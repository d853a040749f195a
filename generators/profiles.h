// The constant profiles of the five generator programs.
#ifndef GENERATORS_PROFILES_H_
#define GENERATORS_PROFILES_H_

#include <array>
#include <string_view>

#include "generators/generator_frame.h"

namespace samples {

extern const GeneratorProfile Uniform01Profile;    // gen_uniform01 -> "h"
extern const GeneratorProfile UniformProfile;      // gen_uniform -> "h1"
extern const GeneratorProfile ExponentialProfile;  // gen_exponential -> "h2"
extern const GeneratorProfile NormalProfile;       // gen_normal -> "h3"
extern const GeneratorProfile DiscreteProfile;     // gen_discrete -> "b"

// The five, in the order sample_study lists their laws; and the one whose lawWord is
// `word`, nullptr for none.
extern const std::array<const GeneratorProfile*, 5> GeneratorProfiles;
const GeneratorProfile* profileOfLaw(std::string_view word);

}  // namespace samples

#endif  // GENERATORS_PROFILES_H_
