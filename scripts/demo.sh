#!/usr/bin/env bash
# The road of one sample: gen_normal writes "h3", hist_h3 prints its table and shows the
# chart (in a window, or with no display in the picture chart.png), chisq_normal tests
# the normal law. Every answer comes through a pipe, so the demo needs no standard input.
# The programs run in a fresh directory (their sample files live in the current one),
# which is kept for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh demo
echo "building the programs in build-demo ..."
# Only the programs (the preset's target), no tests: a second run rebuilds nothing.
cmake --preset demo >/dev/null
if ! cmake --build --preset demo -j "$(nproc)" >build-demo/build.log 2>&1; then
  cat build-demo/build.log >&2
  exit 1
fi
bin=$PWD/build-demo/bin
work=$(mktemp -d /tmp/samples-demo.XXXXXX)
cd "$work"

# Redirected, the programs write code page 866 with CR LF line ends (on a terminal they
# show the text in the terminal's character set themselves).
show() {  # output file, exit code
  tr -d '\r' <"$1" | iconv -f CP866 -t UTF-8
  echo "[exit code $2]"
  return "$2"
}
step() { printf '\n=== %s\n' "$*"; }

# hist_h3 takes V1 = 200, 12 bins and the Enter after its table from a pipe, then the
# Enter that ends the chart from chart_enter. Enter in the window (or closing it) ends the
# run first; the feeder, still waiting, is then ended.
hist_step() {  # bin directory
  mkfifo input
  { printf '200\n12\n\n'; chart_enter; } >input &
  local feeder=$! rc=0
  "$1/hist_h3" <input >hist_h3.out || rc=$?
  kill "$feeder" 2>/dev/null || true
  rm input
  return "$rc"
}

step "gen_normal: SEED 0, V1 = 200, LawMean 10, LawStdDev 2, then Enter"
printf '0\n200\n10\n2\n\n' | "$bin/gen_normal" >gen_normal.out && rc=0 || rc=$?
show <(fold -w 69 gen_normal.out) "$rc"  # the listing has no line ends: three values a line
echo "h3: $(stat -c %s h3) bytes, 200 records of 6 bytes"

if [[ -n ${DISPLAY:-} ]] && xwininfo -root >/dev/null 2>&1; then
  if { : </dev/tty; } 2>/dev/null; then
    step "hist_h3: after the table the chart opens; press Enter in its window or here"
    chart_enter() { read -r _ </dev/tty || true; echo; }
  else
    step "hist_h3: after the table the chart opens for 5 seconds"
    chart_enter() { sleep 5; echo; }
  fi
  hist_step "$bin" && rc=0 || rc=$?
else
  # No display: the chart goes to a picture instead of a window.
  step "hist_h3 --png chart.png (no DISPLAY): the chart is kept as a picture"
  printf '200\n12\n\n\n' | "$bin/hist_h3" --png chart.png >hist_h3.out && rc=0 || rc=$?
  if [[ -s chart.png ]]; then
    echo "the chart: $work/chart.png"
  else
    echo "no picture of the chart was written" >&2
  fi
fi
show hist_h3.out "$rc"

step "chisq_normal: the first 200 values of h3, then Enter"
printf '\n' | "$bin/chisq_normal" >chisq_normal.out && rc=0 || rc=$?
show chisq_normal.out "$rc"

echo
echo "the sample file and the outputs are in $work"
