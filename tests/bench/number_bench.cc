// ns per call of the E-format of the listings, the real scanner and the Real6
// conversions at every load and store.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "lib/number_text.h"
#include "lib/real6.h"

namespace samples {
namespace {

// Values of the kind the programs show: sample values, means, bin bounds.
std::array<Real6, 8> sampleValues() {
  return {real6Constant(123456, 1000),   real6Constant(1, 10),   real6Constant(-165, 100),
          real6Constant(1, 100000),      real6Constant(9999, 1), real6Constant(-1, 3),
          real6Constant(271828, 100000), real6Constant(-5, 1)};
}

void formatExponentWidth23(benchmark::State& state) {
  const std::array<Real6, 8> values = sampleValues();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = formatExponent(real6ToExtended(values[i++ % values.size()]), 23);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(formatExponentWidth23);

void parseRealTyped(benchmark::State& state) {
  const std::array<const char*, 6> tokens = {"123.456", "0.1",  "-1.65",
                                             "1E-5",    "9999", "-1.64999999999964E+0000"};
  std::size_t i = 0;
  for (auto _ : state) {
    auto value = parseReal(tokens[i++ % tokens.size()]);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(parseRealTyped);

void real6ToExtendedLoad(benchmark::State& state) {
  const std::array<Real6, 8> values = sampleValues();
  std::size_t i = 0;
  for (auto _ : state) {
    Extended x = real6ToExtended(values[i++ % values.size()]);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(real6ToExtendedLoad);

void extendedToReal6Store(benchmark::State& state) {
  std::array<Extended, 8> values;
  for (int k = 0; k < 8; ++k) values[k] = Extended::ratio(2 * k + 1, 7);
  std::size_t i = 0;
  for (auto _ : state) {
    Real6 r = extendedToReal6(values[i++ % values.size()]);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(extendedToReal6Store);

}  // namespace
}  // namespace samples
