#!/usr/bin/env bash
# Builds the suite and runs every test, one CMake preset at a time (CMakePresets.json):
# the normal build, the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer,
# no recovery), the software Extended, clang, and 64-bit ARM (cross-built, every test run
# under qemu-aarch64; no arm64 SDL2 here, so the chart takes the no-display path); then a
# configure with only the runtime packages, the Debian package run from a scratch root,
# the browser build (the end-to-end tests against it and a headless browser test), and
# the fuzz harnesses for a bounded time. JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test

jobs=${JOBS:-$(nproc)}
export ASAN_OPTIONS=detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87

for preset in native sanitize soft clang aarch64; do
  echo "=== build-$preset (preset $preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== build-runtime-only: a plain configure without GoogleTest and Google Benchmark"
bash tests/package/runtime_only.sh build-runtime-only "$jobs"
echo "=== the Debian package of build-native"
bash tests/package/check_package.sh build-native

# The browser build: the end-to-end tests and the golden runs again, against the
# WebAssembly programs through the command-line runner, then the road of one sample in
# headless Chromium. Left out of the end-to-end tests: the chart in an X window and the
# display faults (the browser test checks the canvas); the lock between runs in one
# directory (the module's file system takes no locks); the --png picture, with --fit too
# (no libpng for wasm: the option takes its failure path there); the line editor of a
# native terminal (the runner reads the terminal's own lines, the page has its own).
echo "=== build-web"
WEB_JOBS=$jobs bash scripts/web.sh --build build-web/site
export SAMPLES_PROGRAM_LAUNCHER="bash $PWD/web/test/launch.sh $PWD/build-web/site/run.mjs"
build-native/bin/e2e_test --gtest_brief=1 \
  --gtest_filter=-ChartWindow.*:FaultDisplay.*:FaultFiles.WritersAndReadersWaitForTheLock:Terminal.AnswersAreEditedAsInAnyPrompt:ChartPicture.EveryBuildWritesTheChartWithNoDisplay:ChartPicture.SameAnswersSameBytes:ChartPicture.UnwritableFileTakesTheFailurePath:ChartPicture.FitMarksTheLawOverTheBars:FaultFiles.PictureFileThatIsNoRegularFile:FaultFiles.PictureFailureKeepsTheEarlierPicture
build-native/bin/golden_test --gtest_brief=1
unset SAMPLES_PROGRAM_LAUNCHER
node web/test/browser.test.mjs build-web/site build-native/bin build-web/page.png
node web/test/study.test.mjs build-web/site build-native/bin

if [[ -x tests/fuzz/run.sh ]]; then
  bash tests/fuzz/run.sh
fi
echo "all builds passed"
