#!/usr/bin/env bash
# A plain `cmake -S . -B DIR && cmake --build DIR` as on a machine with only the runtime
# packages: GoogleTest and Google Benchmark are hidden from the configure (as if not
# installed), which must say so and still build the programs, and nothing else.
# Usage: runtime_only.sh BUILD_DIR [JOBS]
set -euo pipefail
dir=${1:?build dir}
jobs=${2:-$(nproc)}
rm -rf "$dir"
log=$(cmake -S . -B "$dir" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DSAMPLES_BENCHMARKS=ON 2>&1) ||
  { echo "$log" >&2; exit 1; }
for said in "Tests: off (GoogleTest not found" "Tests: OFF; benchmarks: OFF"; do
  grep -qF "$said" <<<"$log" || { echo "the configure does not say \"$said\":" >&2; echo "$log" >&2; exit 1; }
done
cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; exit 1; }
expected="chisq_normal gen_discrete gen_exponential gen_normal gen_uniform gen_uniform01 hist_h hist_h1 hist_h2 hist_h3 sample_study sample_text"
built=$(ls "$dir/bin" | sort | tr '\n' ' ')
[[ ${built% } == "$expected" ]] || { echo "built: $built; expected: $expected" >&2; exit 1; }
echo "runtime only: configured without the test packages and built the programs alone"
