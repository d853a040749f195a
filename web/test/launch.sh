#!/usr/bin/env bash
# The launcher of the end-to-end and golden tests against the browser build:
#   SAMPLES_PROGRAM_LAUNCHER="bash web/test/launch.sh SITE/run.mjs"
# The programs that the site has a module for run through the runner; the tests' own
# helpers (fault_exec, which puts a wrapper in front of a program and the launcher
# again, and chart_frame) run natively, in place. Bash, not sh: dash drops the variable "87" (a name no shell
# can hold) from the environment it passes on.
#
# Asked `--build-lacks` in place of a program, it names what the browser build lacks
# (tests/support/skip.h), and the tests that need it skip: the module's file system sees
# regular files and directories only and takes no locks (no FIFOs or devices as sample
# files, no lock between runs); node's write to a pipe cannot be interrupted (no Ctrl-C
# in a write blocked on a full pipe); the chart goes to the page's canvas, not an X
# window, and there is no libpng for wasm (--png takes its failure path).
runner=$1
shift
if [[ $1 == --build-lacks ]]; then
  echo "fifos locks interruptible-writes x11 png"
elif [[ -e $(dirname -- "$runner")/programs/$(basename -- "$1").wasm ]]; then
  exec node "$runner" "$@"
else
  exec "$@"
fi
