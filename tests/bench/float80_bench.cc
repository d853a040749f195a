// ns per operation of the software Extended against the x87: add, mul, div and sqrt,
// and the suite's logarithm against the x87's, on operands of the kind the programs use (widened
// Real6 values, uniform values).
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "lib/float80_native.h"
#include "lib/float80_soft.h"
#include "lib/logarithm.h"
#include "lib/real6.h"

namespace samples {
namespace {

// Positive values: sample values, means, sums of uniform values, uniform values.
template <typename F>
std::array<F, 8> operands() {
  const Real6 values[8] = {real6Constant(123456, 1000),   real6Constant(1, 10),
                           real6Constant(165, 100),       real6Constant(1, 100000),
                           real6Constant(9999, 1),        real6Constant(1, 3),
                           real6Constant(271828, 100000), real6Constant(5, 1)};
  std::array<F, 8> out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Extended x = real6ToExtended(values[i]);
    out[i] = F::fromBits(x.signExp(), x.significand());
  }
  return out;
}

template <typename F, F (*Op)(F, F)>
void binary(benchmark::State& state) {
  const std::array<F, 8> v = operands<F>();
  std::size_t i = 0;
  for (auto _ : state) {
    F r = Op(v[i % 8], v[(i + 3) % 8]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
}

template <typename F, F (*Op)(F)>
void unary(benchmark::State& state) {
  const std::array<F, 8> v = operands<F>();
  std::size_t i = 0;
  for (auto _ : state) {
    F r = Op(v[i % 8]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
}

BENCHMARK(binary<NativeFloat80, NativeFloat80::add>)->Name("add/x87");
BENCHMARK(binary<SoftFloat80, SoftFloat80::add>)->Name("add/soft");
BENCHMARK(binary<NativeFloat80, NativeFloat80::mul>)->Name("mul/x87");
BENCHMARK(binary<SoftFloat80, SoftFloat80::mul>)->Name("mul/soft");
BENCHMARK(binary<NativeFloat80, NativeFloat80::div>)->Name("div/x87");
BENCHMARK(binary<SoftFloat80, SoftFloat80::div>)->Name("div/soft");
BENCHMARK(unary<NativeFloat80, NativeFloat80::sqrt>)->Name("sqrt/x87");
BENCHMARK(unary<SoftFloat80, SoftFloat80::sqrt>)->Name("sqrt/soft");

// The logarithm: the x87's own fyl2x (times ln 2, as a C library's logl does it), against
// the suite's correctly rounded routine, which both backends share.
NativeFloat80 x87Ln(NativeFloat80 a) {
  long double r;
  __asm__("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(a.native()));
  return NativeFloat80::fromNative(r);
}
NativeFloat80 suiteLn(NativeFloat80 a) {
  const Float80Bits r = lnCorrectlyRounded({a.signExp(), a.significand()});
  return NativeFloat80::fromBits(r.signExp, r.significand);
}
BENCHMARK(unary<NativeFloat80, x87Ln>)->Name("ln/x87 fyl2x");
BENCHMARK(unary<NativeFloat80, suiteLn>)->Name("ln/suite");

}  // namespace
}  // namespace samples
