#!/usr/bin/env bash
# Times whole scripted runs of each program against the minimal C++ program built the
# same way: usage whole_runs.sh BUILD_DIR [RUNS]. Prints the mean wall time per run and
# the ratio to the minimal program. Input comes from a file and output goes to one, as
# in a script. The histograms run with no display, so their chart takes the failure
# path (the window is timed by chart_bench).
set -euo pipefail
bin=$(cd "${1:?build dir}" && pwd)/bin
runs=${2:-300}
for program in minimal_program gen_uniform01 hist_h3 chisq_normal; do
  [[ -x $bin/$program ]] || { echo "no $program in $bin (a build with SAMPLES_BENCHMARKS=ON)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

time_runs() {  # program, input
  local start end
  printf "%b" "$2" >"$work/input"
  start=$(date +%s%N)
  for ((k = 0; k < runs; k++)); do
    "$bin/$1" <"$work/input" >"$work/output" 2>&1 || true
  done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}

base=$(time_runs minimal_program '0\n500\n\n')
printf '%-16s %8s us\n' minimal_program "$base"
report() {  # program, input
  local t
  t=$(time_runs "$1" "$2")
  printf '%-16s %8s us  %s x\n' "$1" "$t" "$(awk -v a="$t" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
}
report gen_uniform01 '0\n500\n\n'
report gen_uniform '0\n500\n1\n3\n\n'
report gen_exponential '0\n500\n1\n\n'
report gen_normal '0\n500\n10\n2\n\n'
report gen_discrete '0\n500\n\n'
DISPLAY= report hist_h3 '500\n10\n\n\n'
report chisq_normal '\n'
