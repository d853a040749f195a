#!/usr/bin/env bash
# The launcher of the end-to-end and golden tests against the browser build:
#   SAMPLES_PROGRAM_LAUNCHER="bash web/test/launch.sh SITE/run.mjs"
# The programs of the module (the site's programs.mjs) run through it, sample_text and
# sample_study too; the tests' own helpers (fault_exec, which puts a wrapper in front of
# a program and the launcher again, and chart_frame) run natively, in place. Bash, not
# sh: dash drops the variable "87" (a name no shell can hold) from the environment it
# passes on.
#
# Asked `--build-lacks` in place of a program, it names what the browser build lacks
# (tests/support/skip.h), and the tests that need it skip: the module's file system
# takes no locks (no lock between runs); the chart goes to the page's canvas, not an X
# window (the browser test checks the canvas); there is no libpng for wasm (--png, with
# --fit too, takes its failure path); the runner reads the terminal's own lines, the
# page has its own editor (no line editor of a native terminal); and node hears a signal
# only between the module's waits, so a run that computes without waiting (sample_study
# over many seeds) or writes to a terminal held with Ctrl-S ends when it can, not at the
# signal (no busy-signals).
runner=$1
shift
if [[ $1 == --build-lacks ]]; then
  echo "locks x11 png line-editor busy-signals"
  exit 0
fi
# Node puts /dev/null on a standard descriptor closed at its start: say which were.
closed=""
for fd in 0 1 2; do
  [[ -e /proc/self/fd/$fd ]] || closed+="$fd "
done
name=$(basename -- "$1")
if [[ $name == hist_h3_frame ]]; then
  # the native build's hist_h3 with a frame file is the browser build's hist_h3 itself
  SAMPLES_CLOSED_AT_START=$closed exec node "$runner" hist_h3 "${@:2}"
elif grep -qxF "  '$name'," "$(dirname -- "$runner")/programs.mjs"; then
  SAMPLES_CLOSED_AT_START=$closed exec node "$runner" "$@"
else
  exec "$@"
fi
