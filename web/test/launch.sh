#!/usr/bin/env bash
# The launcher of the end-to-end and golden tests against the browser build:
#   SAMPLES_PROGRAM_LAUNCHER="bash web/test/launch.sh SITE/run.mjs"
# The suite's ten programs run through the runner; the tests' own helpers (fault_exec,
# which puts a wrapper in front of a program and the launcher again, and chart_frame)
# run natively, in place. Bash, not sh: dash drops the variable "87" (a name no shell
# can hold) from the environment it passes on.
runner=$1
shift
# Node puts /dev/null on a standard descriptor closed at its start: say which were.
closed=""
for fd in 0 1 2; do
  [[ -e /proc/self/fd/$fd ]] || closed+="$fd "
done
case "$(basename "$1")" in
  gen_uniform01 | gen_uniform | gen_exponential | gen_normal | gen_discrete | \
  hist_h3 | hist_h | hist_h1 | hist_h2 | chisq_normal)
    SAMPLES_CLOSED_AT_START=$closed exec node "$runner" "$@" ;;
  # the native build's hist_h3 with a frame file is the browser build's hist_h3 itself
  hist_h3_frame) SAMPLES_CLOSED_AT_START=$closed exec node "$runner" hist_h3 "${@:2}" ;;
  *) exec "$@" ;;
esac
