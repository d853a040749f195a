// sample_study's cost: one seed of 200 normal values with everything it computes and
// writes (the draws, the summary, the intervals, HiQuard, its p-value and the key's row),
// against the arithmetic alone (the 2400 draws and their sums rounded to Real6, the
// summary's, the 4000 comparisons with the interval boundaries); and whole studies on 1,
// 2, 4, 8 and all the cores, in wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "chisquare/normal_intervals.h"
#include "generators/draws.h"
#include "lib/sample_summary.h"
#include "study/study_options.h"
#include "study/study_run.h"
#include "study/study_seed.h"

namespace samples {
namespace {

const StudyLaw Normal{&NormalProfile, {real6Constant(0, 1), real6Constant(1, 1)}};

void wholeSeed(benchmark::State& state) {
  SeedSample sample;
  std::int32_t seed = 0;
  for (auto _ : state) {
    const SeedFigures f = studySeed(Normal, 200, seed++, sample);
    int count = 0;
    auto fields = keyFields(f, true, &count);
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(wholeSeed)->Unit(benchmark::kMicrosecond);

// The arithmetic alone: the draws with their Real6 sums, the sample's summary (its sums
// rounded to Real6 at every step), and the counting against twenty boundaries (those of
// seed 0); no p-value, no text. Without the summary: drawsAndCounts.
void arithmetic(benchmark::State& state, bool summary) {
  ChiSquareSample X;
  std::int32_t seed = 0;
  SeedSample first;
  studySeed(Normal, 200, 0, first);
  for (std::int16_t i = 1; i <= ChiSquareSampleSize; ++i) X[i] = first.x[i];
  NormalIntervals t = buildNormalIntervals(X);
  for (auto _ : state) {
    UniformSource source(seed++);
    for (std::int16_t i = 1; i <= ChiSquareSampleSize; ++i)
      X[i] = drawNormal(source, Normal.params[0], Normal.params[1]);
    if (summary) benchmark::DoNotOptimize(summarizeSample(X.data(), ChiSquareSampleSize));
    t.f = {};
    countIntervals(X, t);
    benchmark::DoNotOptimize(t.f);
  }
}
void arithmeticAlone(benchmark::State& state) { arithmetic(state, true); }
void drawsAndCounts(benchmark::State& state) { arithmetic(state, false); }
BENCHMARK(drawsAndCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(arithmeticAlone)->Unit(benchmark::kMicrosecond);

// A study of 6000 seeds with the key into a fresh directory, on N threads (0: all).
void wholeStudy(benchmark::State& state) {
  char dir[] = "/tmp/study_bench_XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string key = std::string(dir) + "/key.csv";
  StudyOptions o;
  o.law = Normal;
  o.seeds = SeedRange{.first = 0, .count = 6000};
  o.keyPath = key.c_str();
  o.threads = state.range(0) == 0 ? static_cast<int>(std::thread::hardware_concurrency())
                                  : static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(runStudy(o, {}));
  state.counters["threads"] = o.threads;
  state.counters["seeds/s"] = benchmark::Counter(
      static_cast<double>(o.count()) * state.iterations(), benchmark::Counter::kIsRate);
  unlink(key.c_str());
  rmdir(dir);
}
BENCHMARK(wholeStudy)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
}  // namespace samples
