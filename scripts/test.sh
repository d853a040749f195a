#!/usr/bin/env bash
# Builds the suite and runs every test, in five builds and a fuzz run: build-native
# (gcc, the x87 Extended), build-sanitize (AddressSanitizer and
# UndefinedBehaviorSanitizer, no recovery), build-soft (the software Extended),
# build-clang (clang), build-aarch64 (cross-built for 64-bit ARM, every test run under
# qemu-aarch64), build-web (the browser build: the end-to-end tests against it and a
# headless browser test), then build-fuzz: the fuzz harnesses for a bounded time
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

# The browser build: the end-to-end tests and the golden runs again, against the
# WebAssembly programs through the command-line runner, then the road of one sample in
# headless Chromium. Left out of the end-to-end tests: the chart in an X window and the
# display faults (the browser test checks the canvas); sample files that are pipes,
# devices or links to them, and the lock between runs in one directory (the module's
# file system sees regular files and directories only, and takes no locks); a write
# blocked on a full pipe (node's write to a pipe cannot be interrupted); the --png
# picture (no libpng for wasm: the option takes its failure path there).
echo "=== build-web"
WEB_JOBS=$jobs bash scripts/web.sh --build build-web/site
export SAMPLES_PROGRAM_LAUNCHER="bash $PWD/web/test/launch.sh $PWD/build-web/site/run.mjs"
build-native/bin/e2e_test --gtest_brief=1 \
  --gtest_filter=-ChartWindow.*:FaultDisplay.*:FaultFiles.SampleFilesThatAreNoRegularFiles:FaultFiles.WritersAndReadersWaitForTheLock:FaultConsole.CtrlCEndsAWriteBlockedOnAFullPipe:ChartPicture.EveryBuildWritesTheChartWithNoDisplay:ChartPicture.SameAnswersSameBytes:ChartPicture.UnwritableFileTakesTheFailurePath
build-native/bin/golden_test --gtest_brief=1
unset SAMPLES_PROGRAM_LAUNCHER
node web/test/browser.test.mjs build-web/site build-native/bin build-web/page.png

if [[ -x tests/fuzz/run.sh ]]; then
  bash tests/fuzz/run.sh
fi
echo "all builds passed"
