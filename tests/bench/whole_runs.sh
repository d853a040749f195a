#!/usr/bin/env bash
# Times whole scripted runs of each program against its floor: usage whole_runs.sh
# BUILD_DIR [RUNS]; PROGRAMS_DIR=DIR times the programs in DIR instead (those of an installed
# package, say) against the same floors. The floor (floor.c, a C program with no C++ runtime to load) makes
# only the system calls the design asks of that program: the same input read, the same
# records handed to the system one by one, the same number of output bytes in 128-byte
# hand-overs. Prints the mean wall time per run of both and their ratio (goal: 1.2 at
# most). Input comes from a file and output goes to one, as in a script. The histograms
# run with no display, so their chart takes the failure path (the window is timed by
# chart_bench). A minimal C++ program built like the programs is shown for reference.
set -euo pipefail
bin=$(cd "${1:?build dir}" && pwd)/bin
runs=${2:-300}
programs=$(cd "${PROGRAMS_DIR:-$bin}" && pwd)
for program in floor_program minimal_program gen_uniform01 hist_h3 chisq_normal; do
  [[ -x $bin/$program ]] || { echo "no $program in $bin (a build with SAMPLES_BENCHMARKS=ON)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs the program and its floor in turn, so that the machine's drift touches both alike;
# prints their mean wall times in microseconds.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t)); }
time_pair() {  # input, floor arguments after the output size, --, command...
  local input=$1 floor_args=() k t0 t1 t2 sum_run=0 sum_floor=0 bytes
  shift
  while [[ $1 != -- ]]; do floor_args+=("$1"); shift; done
  shift
  printf "%b" "$input" >"$work/input"
  "$@" <"$work/input" >"$work/output" 2>&1 || true  # once to learn the output size
  bytes=$(stat -c %s "$work/output")
  for ((k = 0; k < runs; k++)); do
    t0=$(now_us)
    "$@" <"$work/input" >"$work/output" 2>&1 || true
    t1=$(now_us)
    "$bin/floor_program" "$bytes" "${floor_args[@]}" <"$work/input" >"$work/output" 2>&1 || true
    t2=$(now_us)
    sum_run=$((sum_run + t1 - t0))
    sum_floor=$((sum_floor + t2 - t1))
  done
  echo "$((sum_run / runs)) $((sum_floor / runs))"
}

printf '%-16s %8s %8s %6s\n' program "run us" "floor us" ratio
report() {  # "program [arguments]", input, floor arguments after the output size
  local t f command
  read -ra command <<<"$1"
  command[0]=$programs/${command[0]}
  read -r t f < <(time_pair "$2" "${@:3}" -- "${command[@]}")
  printf '%-16s %8s %8s %6s\n' "${1%% *}" "$t" "$f" "$(awk -v a="$t" -v b="$f" 'BEGIN { printf "%.2f", a / b }')"
}
report gen_uniform01 '0\n500\n\n' write h 500 6
report gen_uniform '0\n500\n1\n3\n\n' write h1 500 6
report gen_exponential '0\n500\n1\n\n' write h2 500 6
report gen_normal '0\n500\n10\n2\n\n' write h3 500 6
report gen_discrete '0\n500\n\n' write b 500 2
DISPLAY= WAYLAND_DISPLAY= report hist_h3 '500\n10\n\n\n' read h3 500
DISPLAY= WAYLAND_DISPLAY= report hist_h '500\n10\n\n\n' read h 500
DISPLAY= WAYLAND_DISPLAY= report hist_h1 '500\n10\n\n\n' read h1 500
DISPLAY= WAYLAND_DISPLAY= report hist_h2 '500\n10\n\n\n' read h2 500
report chisq_normal '\n' read h3 200
report "sample_text h3" '' read h3 500
read -r t f < <(time_pair '0\n500\n\n' read h3 0 -- "$bin/minimal_program")
printf '%-16s %8s %8s %6s\n' minimal_program "$t" "$f" "$(awk -v a="$t" -v b="$f" 'BEGIN { printf "%.2f", a / b }')"
