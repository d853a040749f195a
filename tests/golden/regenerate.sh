#!/usr/bin/env bash
# Records the golden runs afresh from the native build (build-native, built here if
# needed) into tests/golden/expected, then shows what changed for review:
#   bash tests/golden/regenerate.sh
# The console output is code page 866 with CR LF: `git diff --text` shows it, and
# `iconv -f CP866 FILE` makes a recorded file readable.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-native}
if [[ ! -x $build/bin/golden_write ]]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target golden_write >/dev/null
# No display: the chart takes its failure path, and chart_frame records the picture.
env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/golden_write" tests/golden/expected
git add -N tests/golden/expected
git diff --stat -- tests/golden/expected | tail -1
echo "review: git diff --text -- tests/golden/expected"
