#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <variant>
#include <vector>

#include "generators/draws.h"
#include "generators/profiles.h"
#include "generators/uniform_source.h"
#include "lib/language.h"
#include "tests/support/bytes.h"

namespace samples {
namespace {

// The seed whose first new state is `target`: the inverse of x -> 69069 x + 1.
std::int32_t seedReaching(std::uint32_t target) {
  std::uint32_t inverse = 69069u;  // Newton's iteration for the inverse modulo 2^32
  for (int k = 0; k < 5; ++k) inverse *= 2u - 69069u * inverse;
  return static_cast<std::int32_t>((target - 1u) * inverse);
}

using samples_test::r6;
using samples_test::real6Bytes;

// Each generator writes the file that the table says it writes, with records of its kind.
TEST(Profiles, AgreeWithTheSampleFileTable) {
  for (const GeneratorProfile* p : {&Uniform01Profile, &UniformProfile, &ExponentialProfile,
                                    &NormalProfile, &DiscreteProfile}) {
    EXPECT_STREQ(p->programName, p->file->writtenBy);
    EXPECT_EQ(findSampleFileType(p->file->name), p->file) << p->programName;
    EXPECT_EQ(std::holds_alternative<RealDraw>(p->draw), p->file->record == RecordKind::Real6)
        << p->programName;
  }
}

TEST(Profiles, TheLawsOwnMomentsAndKurtosis) {
  // gen_discrete's law in hundredths: S2 = sum p (100k - 106)^2, S4 the same to the 4th,
  // so var = S2 / 10^6, m4 = S4 / 10^10 and the kurtosis is 100 S4 / S2^2 - 3.
  const std::int64_t p[] = {32, 40, 21, 4, 3};
  std::int64_t S2 = 0, S4 = 0;
  for (int k = 0; k < 5; ++k) {
    const std::int64_t d = 100 * k - 106;
    S2 += p[k] * d * d;
    S4 += p[k] * d * d * d * d;
  }
  struct Case {
    const GeneratorProfile* profile;
    Real6 params[MaxLawParameters];
    double mean, sd, kurtosis;
  };
  // The uniform law: E(U - 1/2)^4 = 1/80 over (1/12)^2, less 3; gen_normal's sum of
  // twelve: the fourth cumulant adds, the variance too, so k / 12.
  const Case Cases[] = {
      {&Uniform01Profile, {}, 0.5, std::sqrt(1.0 / 12), 144.0 / 80 - 3},
      {&UniformProfile, {real6Constant(3, 1), real6Constant(1, 1)}, 2, 2 / std::sqrt(12.0), -1.2},
      {&ExponentialProfile, {real6Constant(-2, 1)}, -2, 2, 6},
      {&NormalProfile, {real6Constant(1, 1), real6Constant(-3, 1)}, 1, 3, -0.1},
      {&DiscreteProfile, {}, 1.06, std::sqrt(S2 / 1e6), 100.0 * S4 / (double(S2) * S2) - 3},
  };
  for (const Case& c : Cases) {
    const LawMoments m = c.profile->moments(c.params);
    SCOPED_TRACE(c.profile->programName);
    EXPECT_DOUBLE_EQ(c.mean, m.mean);
    EXPECT_DOUBLE_EQ(c.sd, m.sd);
    EXPECT_NEAR(c.kurtosis, m.kurtosis, 1e-12);
  }
}

// Each law's word finds its profile, and drawsPerValue is what its draw takes from the
// source, as the study's spaced seeds count it.
TEST(Profiles, NameTheirLawAndTheDrawsOfAValue) {
  const Real6 params[MaxLawParameters] = {real6Constant(1, 1), real6Constant(3, 1)};
  for (const GeneratorProfile* p : GeneratorProfiles) {
    SCOPED_TRACE(p->programName);
    EXPECT_EQ(p, profileOfLaw(p->lawWord));
    UniformSource source(77);
    if (const auto* real = std::get_if<RealDraw>(&p->draw))
      real->draw(source, params);
    else
      std::get<IntegerDraw>(p->draw).draw(source);
    EXPECT_EQ(UniformSource::stateAfter(77u, static_cast<std::uint64_t>(p->drawsPerValue)),
              source.state());
  }
  EXPECT_EQ(nullptr, profileOfLaw("poisson"));
}

TEST(UniformSource, StatesAndValuesForSeedZero) {
  UniformSource source(0);
  const std::uint32_t states[] = {1u, 69070u, 475628535u, 3277404108u};
  const Real6 values[] = {real6Bytes(0x61, 0, 0, 0, 0, 0), real6Bytes(0x71, 0, 0, 0, 0xE7, 0x06),
                          real6Bytes(0x7D, 0, 0, 0x1F, 0xCC, 0x62),
                          real6Bytes(0x80, 0, 0, 0x37, 0x59, 0x43)};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(values[k], source.next()) << k;
    EXPECT_EQ(states[k], source.state()) << k;
  }
}

TEST(UniformSource, SeedOneContinuesSeedZero) {
  UniformSource zero(0), one(1);
  zero.next();
  for (int k = 0; k < 50; ++k) ASSERT_EQ(zero.next(), one.next());
}

TEST(UniformSource, NegativeSeedIsItsBitPattern) {
  UniformSource source(-1);
  source.next();
  EXPECT_EQ(4294898228u, source.state());
}

TEST(UniformSource, ValuesAreCutNotRounded) {
  struct Case {
    std::uint32_t newState;
    Real6 expected;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, real6Bytes(0x80, 0, 0, 0xFF, 0xFF, 0x7F)},  // the largest, 1 - 2^-24
      {0x12345678u, real6Bytes(0x7D, 0, 0, 0xB3, 0xA2, 0x11)},  // low bits dropped
      {0x00FFFFFFu, real6Bytes(0x78, 0, 0, 0xFF, 0xFF, 0x7F)},  // below 2^24: exact
      {1u, real6Bytes(0x61, 0, 0, 0, 0, 0)},
      {0u, real6Bytes(0x61, 0, 0, 0, 0, 0)},  // the state 0 stands for the smallest value
  };
  for (const Case& c : cases) {
    UniformSource source(seedReaching(c.newState));
    EXPECT_EQ(c.expected, source.next()) << std::hex << c.newState;
    EXPECT_EQ(c.newState, source.state());
  }
}

TEST(UniformSource, StateZeroNeitherLoopsNorStops) {
  UniformSource source(0x5A1D58FB);
  source.next();
  EXPECT_EQ(0u, source.state());
  EXPECT_EQ(real6Bytes(0x71, 0, 0, 0, 0xE7, 0x06),
            (source.next(), source.next()));  // 1, then 69070
}

// The jump against the recurrence itself, step by step, at the sample lengths the study
// spaces its seeds by (200 values of 1 and of 12 draws), and over the whole period.
TEST(UniformSource, StateAfterIsThatManyStepsOfTheRecurrence) {
  for (const std::int32_t seed : {0, 1, -1, 0x5A1D58FB, 123456789}) {
    std::uint32_t state = static_cast<std::uint32_t>(seed);
    std::uint64_t taken = 0;
    for (const std::uint64_t steps : {0u, 1u, 2u, 3u, 12u, 200u, 2400u, 65537u}) {
      for (; taken < steps; ++taken) state = state * 69069u + 1u;
      ASSERT_EQ(state, UniformSource::stateAfter(static_cast<std::uint32_t>(seed), steps))
          << seed << " " << steps;
    }
  }
  // The full period 2^32 returns to the start, half of it does not; 2^32 + 5 is 5.
  EXPECT_EQ(7u, UniformSource::stateAfter(7u, std::uint64_t{1} << 32));
  EXPECT_NE(7u, UniformSource::stateAfter(7u, std::uint64_t{1} << 31));
  EXPECT_EQ(UniformSource::stateAfter(7u, 5),
            UniformSource::stateAfter(7u, (std::uint64_t{1} << 32) + 5));
  UniformSource source(9);
  for (int k = 0; k < 5; ++k) source.next();
  EXPECT_EQ(source.state(), UniformSource::stateAfter(9u, 5));
  // What sample_study warns of: the k-th state from SEED + 1 is that from SEED plus 69069^k.
  std::uint32_t power = 1;
  for (std::uint64_t k = 1; k <= 30; ++k) {
    power *= 69069u;
    ASSERT_EQ(UniformSource::stateAfter(1234u, k) + power, UniformSource::stateAfter(1235u, k))
        << k;
  }
}

TEST(Draws, FirstValuesForSeedZero) {
  struct Case {
    const char* law;
    std::vector<Real6> expected;
    Real6 (*draw)(UniformSource&);
  };
  const Case cases[] = {
      {"uniform 1..3",
       {real6Bytes(0x81, 0, 0x01, 0, 0, 0), real6Bytes(0x81, 0, 0xCE, 0x0D, 0x01, 0),
        real6Bytes(0x81, 0, 0xE0, 0x83, 0x59, 0x1C), real6Bytes(0x82, 0, 0x80, 0x9B, 0xAC, 0x21)},
       [](UniformSource& s) { return drawUniform(s, r6(1), r6(3)); }},
      {"exponential 1",
       {real6Bytes(0x85, 0xD2, 0xF7, 0x17, 0x72, 0x31),
        real6Bytes(0x84, 0x4B, 0xD7, 0xF7, 0x9A, 0x30),
        real6Bytes(0x82, 0x06, 0x73, 0x02, 0xD6, 0x0C),
        real6Bytes(0x7F, 0xF6, 0xDE, 0xDC, 0x70, 0x0A)},
       [](UniformSource& s) { return drawExponential(s, r6(1)); }},
      {"exponential 2",
       {real6Bytes(0x86, 0xD2, 0xF7, 0x17, 0x72, 0x31),
        real6Bytes(0x85, 0x4B, 0xD7, 0xF7, 0x9A, 0x30),
        real6Bytes(0x83, 0x06, 0x73, 0x02, 0xD6, 0x0C),
        real6Bytes(0x80, 0xF6, 0xDE, 0xDC, 0x70, 0x0A)},
       [](UniformSource& s) { return drawExponential(s, r6(2)); }},
      {"normal 0, 1",
       {real6Bytes(0x80, 0, 0x11, 0xFB, 0x6F, 0x95), real6Bytes(0x80, 0, 0x40, 0x11, 0x76, 0xE9),
        real6Bytes(0x81, 0, 0x18, 0x23, 0x15, 0x8E), real6Bytes(0x7F, 0, 0x74, 0x9E, 0x7A, 0xD6)},
       [](UniformSource& s) { return drawNormal(s, r6(0), r6(1)); }},
      {"normal 10, 2",
       {real6Bytes(0x84, 0xE0, 0x9D, 0x00, 0x52, 0x0D),
        real6Bytes(0x84, 0x00, 0xD8, 0x3D, 0xD1, 0x02)},
       [](UniformSource& s) { return drawNormal(s, r6(10), r6(2)); }},
      {"uniform 5..5",
       {r6(5), r6(5), r6(5)},
       [](UniformSource& s) { return drawUniform(s, r6(5), r6(5)); }},
  };
  for (const Case& c : cases) {
    UniformSource source(0);
    for (std::size_t k = 0; k < c.expected.size(); ++k)
      EXPECT_EQ(c.expected[k], c.draw(source)) << c.law << " value " << k + 1;
  }
}

TEST(Draws, NormalTakesTwelveSourceValues) {
  UniformSource source(0), reference(0);
  drawNormal(source, r6(0), r6(1));
  for (int k = 0; k < 12; ++k) reference.next();
  EXPECT_EQ(reference.state(), source.state());
}

// drawNormal sums in whole numbers; this is the sum as the law reads it, in Extended
// with each partial sum stored to Real6. Seeds that pass through the state 0 and a
// spread of others, with laws whose products round differently.
TEST(Draws, NormalSumEqualsTheExtendedReading) {
  auto reference = [](UniformSource& source, Real6 mean, Real6 stdDev) {
    Real6 S{};
    for (int k = 0; k < 12; ++k)
      S = extendedToReal6(real6ToExtended(S) + real6ToExtended(source.next()));
    return extendedToReal6(real6ToExtended(stdDev) * (real6ToExtended(S) - Extended(6)) +
                           real6ToExtended(mean));
  };
  const std::int32_t seeds[] = {0,
                                1,
                                -1,
                                12345,
                                0x5A1D58FB - 5 * 69069,
                                seedReaching(0),
                                seedReaching(0xFFFFFFFFu),
                                seedReaching(0x00800000u)};
  const Real6 laws[][2] = {{r6(0), r6(1)}, {r6(10), r6(2)}, {r6(-3), real6Constant(1, 3)}};
  for (std::int32_t seed : seeds) {
    for (const auto& law : laws) {
      UniformSource fast(seed), slow(seed);
      for (int n = 0; n < 3000; ++n) {
        ASSERT_EQ(reference(slow, law[0], law[1]), drawNormal(fast, law[0], law[1]))
            << "SEED " << seed << " value " << n + 1;
      }
    }
  }
  // Every state once in a while: 2^32 / 69069-spaced seeds cover small and large values.
  for (std::uint32_t s = 0; s < 4000; ++s) {
    UniformSource fast(static_cast<std::int32_t>(s * 1073741u)),
        slow(static_cast<std::int32_t>(s * 1073741u));
    ASSERT_EQ(reference(slow, r6(0), r6(1)), drawNormal(fast, r6(0), r6(1))) << s;
  }
}

TEST(Draws, DiscreteValuesForTwoSeeds) {
  struct Case {
    std::int32_t seed;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 2, 0, 2, 2, 1, 1, 2, 0, 1, 0, 0, 0, 0, 2, 1, 0, 1}},
      {12345, {0, 2, 0, 1, 1, 3, 1, 0, 1, 1, 1, 0, 0, 4, 1, 1, 2, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    UniformSource source(c.seed);
    std::vector<int> got;
    for (std::size_t k = 0; k < c.expected.size(); ++k) got.push_back(drawDiscrete(source));
    EXPECT_EQ(c.expected, got) << "SEED " << c.seed;
  }
}

TEST(Draws, DiscreteThresholdsInOrder) {
  // new states whose values lie just below and above each threshold
  struct Case {
    std::uint32_t newState;
    int expected;
  };
  const Case cases[] = {
      {0x51EB8500u, 0},  // 0.31999999...
      {0x51EB8600u, 1},  // 0.32000001...
      {0xB851EB00u, 1},  // 0.71999999...
      {0xB851EC00u, 2},  // 0.72000003...
      {0xEE147A00u, 2},  // 0.92999995...
      {0xEE147B00u, 3},  // 0.93000001...
      {0xF851EB00u, 3},  // 0.96999997...
      {0xF851EC00u, 4},  // 0.97000003...
      {0xFFFFFFFFu, 4},
  };
  for (const Case& c : cases) {
    UniformSource source(seedReaching(c.newState));
    EXPECT_EQ(c.expected, drawDiscrete(source)) << std::hex << c.newState;
  }
}

TEST(Draws, ExponentialTooLargeStopsWith205) {
  // LawMean 1E37: the first value, 22.18 x 1E37, is beyond the Real6 range.
  const Real6 mean =
      extendedToReal6(Extended::fromInt64(1000000000000000000LL) *
                      Extended::fromInt64(1000000000000000000LL) * Extended(10));  // 1E37
  UniformSource source(0);
  EXPECT_EXIT(drawExponential(source, mean), testing::ExitedWithCode(205), "");
}

// Every text of the five dialogues has its English form, plain ASCII; a Russian run
// writes the designed texts, an English run the program's own English table.
TEST(GeneratorTexts, EveryTextHasItsEnglishForm) {
  for (const GeneratorProfile* p : {&Uniform01Profile, &UniformProfile, &ExponentialProfile,
                                    &NormalProfile, &DiscreteProfile}) {
    ASSERT_NE(nullptr, p->english) << p->programName;
    auto textsOf = [](const GeneratorTexts& t) {
      std::vector<std::string_view> v = {t.seedPrompt, t.sizePromptHead, t.sizePromptTail,
                                         t.tooLargeText};
      for (int k = 0; k < MaxLawParameters; ++k) v.push_back(t.parameterPrompts[k]);
      return v;
    };
    const std::vector<std::string_view> russian = textsOf(p->russian);
    const std::vector<std::string_view> english = textsOf(*p->english);
    for (std::size_t k = 0; k < russian.size(); ++k) {
      // A parameter's prompt in both languages or in neither.
      const bool used = k < 4 + static_cast<std::size_t>(p->parameterCount);
      EXPECT_EQ(used, !russian[k].empty()) << p->programName << " " << k;
      EXPECT_EQ(used, !english[k].empty()) << p->programName << " " << k;
      for (char c : english[k]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << english[k];
    }
    setLanguage(Language::English);
    EXPECT_EQ(p->english, &generatorTexts(*p));
    setLanguage(Language::Russian);
    EXPECT_EQ(&p->russian, &generatorTexts(*p));
  }
}

}  // namespace
}  // namespace samples
