#!/usr/bin/env bash
# Builds the suite and runs every test, one CMake preset at a time (CMakePresets.json):
# the normal build, the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer,
# no recovery), the software Extended, clang, 64-bit ARM (cross-built, every test run
# under qemu-aarch64; no arm64 SDL2 here, so the chart takes the no-display path), 32-bit
# ARM the same way under qemu-arm and 32-bit x86 (cross-built, run here), with the Debian
# packages of the two 32-bit builds, and 64-bit Windows (cross-built with mingw-w64, its
# tests and the end-to-end and golden runs against it under wine, the chart's window
# under wine on virtual X servers, then its zip for a lab, unpacked and run there); then
# a configure with only the runtime packages, a Release build as a distribution makes it
# and its Debian package run from a scratch root, the browser build (the end-to-end
# tests against it and a headless browser test), and the fuzz harnesses for a bounded
# time.
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
# The layout of every C++ file is the repository's .clang-format.
bash scripts/format.sh

jobs=${JOBS:-$(nproc)}
# Each stage's header says how far into the command it starts, for the figures.
stage() { echo "=== $*  (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }
# The machine is now set up for every test: a test that finds a tool or a right missing
# fails instead of skipping (tests/support/skip.h).
export SAMPLES_MACHINE_COMPLETE=1
export ASAN_OPTIONS=detect_leaks=1:exitcode=86
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87

# No test may touch the machine outside its temporary directory: the null device that
# every ">/dev/null" writes into is the first thing a stray rename would replace.
machine_intact() {
  [ -c /dev/null ] || { echo "test.sh: /dev/null is no longer a device after $1" >&2; exit 1; }
}

for preset in native sanitize soft clang aarch64 armhf i386; do
  stage "build-$preset (preset $preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  machine_intact "build-$preset"
done
# The 32-bit Debian packages, from the cross builds: lintian, then the installed programs
# from a scratch root (armhf's behind qemu-arm).
for preset in armhf i386; do
  stage "build-$preset: its Debian package"
  bash tests/package/check_package.sh "build-$preset"
done

# 64-bit Windows (mingw-w64), under wine: its unit tests through ctest, then the
# end-to-end tests and the golden runs of the native build against its programs
# (tests/windows/launch.sh, which names what the build lacks under wine), the same bytes
# as the Linux programs'; among them the chart's window on a virtual X server, its pixels
# judged as the Linux viewer's are, and sample_study's window against its picture. One
# wine server for the stage, in the build's own prefix, and one at a time for the runs
# with a display, in a prefix of their own (made here, so that no test waits for it).
# wine itself now and then fails to start a program (about one start in a thousand, the
# program never ran): a test that fails under wine is run once more, and only a second
# failure fails the stage; each retry is named in the log. gtest_under_wine PROGRAM
# [FILTER]
gtest_under_wine() {
  local log failed filter=()
  [ -z "${2:-}" ] || filter=(--gtest_filter="$2")
  log=$(mktemp)
  if "$1" --gtest_brief=1 "${filter[@]}" 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
    rm -f "$log"
    return 0
  fi
  failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' "$log" | sort -u | paste -sd: -)
  rm -f "$log"
  [ -n "$failed" ] || return 1
  echo "=== under wine once more: $failed"
  "$1" --gtest_brief=1 --gtest_filter="$failed"
}
stage "build-windows (preset windows, under wine)"
windows_start=$SECONDS
cmake --preset windows >/dev/null
# The prefix made once and its server kept, before the build: the build's test discovery
# runs the test programs under wine side by side, and their first starts would race to
# make the prefix ("wine client error: Connection reset by peer").
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all
env -u DISPLAY wine cmd /c exit >/dev/null 2>&1 || true
wineserver -p30 2>/dev/null || true
if [ ! -f build-windows/wine-x11/system.reg ]; then
  WINEPREFIX=$PWD/build-windows/wine-x11 env -u DISPLAY wine cmd /c exit >/dev/null 2>&1 || true
  WINEPREFIX=$PWD/build-windows/wine-x11 wineserver -k 2>/dev/null || true
fi
cmake --build --preset windows -j "$jobs"
env -u DISPLAY ctest --preset windows -j "$jobs" --repeat until-pass:2
export SAMPLES_PROGRAM_LAUNCHER="bash $PWD/tests/windows/launch.sh $PWD/build-windows"
gtest_under_wine build-native/bin/e2e_test
gtest_under_wine build-native/bin/golden_test
gtest_under_wine build-native/bin/study_e2e_test SampleStudy.TheWindowShowsTheChartOfThePicture
unset SAMPLES_PROGRAM_LAUNCHER
# The zip for a Windows lab, unpacked and its programs run under wine.
bash tests/package/check_windows_package.sh build-windows build-native
unset WINEPREFIX WINEDEBUG
machine_intact "build-windows"
echo "=== build-windows took $((SECONDS - windows_start)) s"

stage "build-runtime-only: a plain configure without GoogleTest and Google Benchmark"
bash tests/package/runtime_only.sh build-runtime-only "$jobs"
# As a distribution builds it: Release with Debian's build flags, all the hardening
# included (fortified functions, stack protector, read-only relocations bound at start);
# here with warnings as errors, so that those flags' warnings (GCC at -O3, fortified
# functions) fail CI rather than a packager's build. Its tests, then its package.
stage "build-dist: Release with the flags of dpkg-buildflags, and its Debian package"
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-dist -DCMAKE_BUILD_TYPE=Release -DSAMPLES_WERROR=ON \
  -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)" -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" >/dev/null
cmake --build build-dist -j "$jobs"
ctest --test-dir build-dist -j "$jobs" --output-on-failure --timeout 300
bash tests/package/check_package.sh build-dist --hardened

# The browser build: the end-to-end tests and the golden runs again, against the
# WebAssembly programs through the command-line runner, then the road of one sample in
# headless Chromium. The launcher names what the browser build lacks, and the tests
# that need it skip themselves (web/test/launch.sh).
stage "build-web"
WEB_JOBS=$jobs bash scripts/web.sh --build build-web/site
export SAMPLES_PROGRAM_LAUNCHER="bash $PWD/web/test/launch.sh $PWD/build-web/site/run.mjs"
build-native/bin/e2e_test --gtest_brief=1
# sample_study's own tests but its table of 200 seeds, which starts a program a thousand
# times (minutes under node on 2 cores); the study keys of the golden runs give its bytes.
build-native/bin/study_e2e_test --gtest_brief=1 \
  --gtest_filter=-SampleStudy.GivesTheProgramsOwnSamplesAndDigitsForATableOfSeeds
build-native/bin/golden_test --gtest_brief=1
unset SAMPLES_PROGRAM_LAUNCHER
node web/test/serve.test.mjs
# A browser now and then misses a step's 20 s deadline on a loaded machine (seen once in
# Firefox): the whole browser test once more, named in the log, before the stage fails.
node web/test/browser.test.mjs build-web/site build-native/bin build-web/page.png || {
  echo "=== the browser test once more"
  node web/test/browser.test.mjs build-web/site build-native/bin build-web/page.png
}
node web/test/study.test.mjs build-web/site build-native/bin

stage "fuzz"
bash tests/fuzz/run.sh
machine_intact "the browser and fuzz stages"
echo "all builds passed in $((SECONDS / 60)) min $((SECONDS % 60)) s"
