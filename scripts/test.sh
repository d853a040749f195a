#!/usr/bin/env bash
# Builds the suite and runs every test, in five builds and a fuzz run: build-native
# (gcc, the x87 Extended), build-sanitize (AddressSanitizer and
# UndefinedBehaviorSanitizer, no recovery), build-soft (the software Extended),
# build-clang (clang), build-aarch64 (cross-built for 64-bit ARM, every test run under
# qemu-aarch64), then build-fuzz: the fuzz harnesses for a bounded time
# (tests/fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87

build_and_test() {  # name, cmake options...
  local dir=build-$1
  shift
  echo "=== $dir: $*"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

build_and_test native
build_and_test sanitize -DSAMPLES_SANITIZE=ON -DSAMPLES_BENCHMARKS=OFF -DSAMPLES_LN_CHECK_COUNT=1000000
build_and_test soft -DSAMPLES_SOFT_EXTENDED=ON -DSAMPLES_BENCHMARKS=OFF
build_and_test clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DSAMPLES_BENCHMARKS=OFF
# 64-bit ARM, cross-built and run under qemu-aarch64: the software Extended, the same
# expected bytes. No arm64 SDL2 here, so the chart takes the no-display path.
build_and_test aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DSAMPLES_GRAPHICS=OFF -DSAMPLES_BENCHMARKS=OFF -DSAMPLES_LN_CHECK_COUNT=1000000
if [[ -x tests/fuzz/run.sh ]]; then
  bash tests/fuzz/run.sh
fi
echo "all builds passed"
