#!/usr/bin/env bash
# The launcher of the end-to-end tests against the browser build:
#   SAMPLES_PROGRAM_LAUNCHER="bash web/test/launch.sh SITE/run.mjs"
# The suite's programs run through the runner; a test's own helper that puts a wrapper in
# front of them (fault_exec) runs natively, in place, and the wrapper's command line
# holds the launcher again. Bash, not sh: dash drops the variable "87" (a name no shell
# can hold) from the environment it passes on.
runner=$1
shift
case "$(basename "$1")" in
  fault_exec) exec "$@" ;;
  *) exec node "$runner" "$@" ;;
esac
