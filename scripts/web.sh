#!/usr/bin/env bash
# The suite in a browser.
#   bash scripts/web.sh              installs what is missing, builds the site and serves it
#                                    on http://127.0.0.1:8000
#   bash scripts/web.sh --build DIR  only builds it, into DIR: a folder of static files for
#                                    any web server
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=""
case "${1:-}" in
  "") ;;
  --build)
    [[ -n "${2:-}" ]] || { echo "usage: bash scripts/web.sh [--build DIR]" >&2; exit 2; }
    out=$2 ;;
  *) echo "usage: bash scripts/web.sh [--build DIR]" >&2; exit 2 ;;
esac

bash scripts/setup.sh web
# Node.js brings npm where it does not come from Debian.
command -v npm >/dev/null || bash scripts/setup.sh npm
# The page's terminal widget and the browser test's driver, as the lock file pins them.
if [[ ! -d web/node_modules || web/package-lock.json -nt web/node_modules ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  touch web/node_modules
fi

# The preset names emscripten's toolchain and Debian's acorn for its optimiser.
cmake --preset web >/dev/null
cmake --build --preset web -j "${WEB_JOBS:-$(nproc)}"
site=$root/build-web/site

if [[ -n "$out" ]]; then
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  [[ "$out" == "$site" ]] || cp -R "$site/." "$out/"
  echo "the site is in $out"
  exit 0
fi
echo "open http://127.0.0.1:8000/ in a browser (Ctrl-C here stops the server)"
exec node web/serve.mjs "$site" 8000
