#!/usr/bin/env bash
# Builds the suite and runs every test, one CMake preset at a time (CMakePresets.json):
# the normal build, the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer,
# no recovery), the software Extended, clang, and 64-bit ARM (cross-built, every test run
# under qemu-aarch64; no arm64 SDL2 here, so the chart takes the no-display path); then a
# configure with only the runtime packages, the Debian package run from a scratch root,
# and the fuzz harnesses for a bounded time. JOBS sets the parallel jobs (default: every core).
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
if [[ -x tests/fuzz/run.sh ]]; then
  bash tests/fuzz/run.sh
fi
echo "all builds passed"
