#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in a build directory of their own and runs
# each for a bounded time (FUZZ_SECONDS, default 60) over its committed seed corpus.
# New inputs go into a scratch corpus, named first so that libFuzzer writes there and
# the committed one stays as it is. A crash, a failed property, a leak or an input that
# runs over 5 s fails the run; the input is kept under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${FUZZ_SECONDS:-60}
dir=$PWD/build-fuzz  # absolute: sample_file_fuzz works in a directory of its own
harnesses=(console_fuzz number_parse_fuzz number_format_fuzz sample_file_fuzz)

echo "=== $dir: libFuzzer, ${seconds} s per harness"
cmake --preset fuzz >/dev/null  # its binary directory is build-fuzz
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# All four side by side: the stage takes FUZZ_SECONDS whatever the cores, which share
# the harnesses' runs between them.
run_harness() {
  local h=$1 scratch=$dir/scratch/$1 findings=$dir/findings/$1 log=$dir/logs/$1.log
  rm -rf "$scratch" "$findings"
  mkdir -p "$scratch" "$findings" "$dir/logs"
  "$dir/bin/$h" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$scratch" "$PWD/tests/fuzz/corpus/$h" >"$log" 2>&1
}
report() {
  local h=$1 status=$2 scratch=$dir/scratch/$1 findings=$dir/findings/$1 log=$dir/logs/$1.log
  if ((status == 0)); then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    echo "$h: ${runs:-?} runs in ${took:-?} s, corpus $(ls "$scratch" | wc -l) new inputs, nothing found"
  else
    echo "$h: FOUND something (log $log, inputs in $findings):"
    grep -E "property failed|ERROR|SUMMARY|runtime error" "$log" | head -20 || tail -40 "$log"
  fi
}
failed=0
pids=()
for h in "${harnesses[@]}"; do
  run_harness "$h" &
  pids+=($!)
done
for i in "${!harnesses[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  report "${harnesses[$i]}" "$status"
  ((status == 0)) || failed=1
done
exit "$failed"
