#!/usr/bin/env bash
# The layout of the C++ sources is the repository's .clang-format, never argued by hand:
# without arguments this fails, naming the files, when clang-format would change one;
# with --fix it rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cc' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
changed=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || changed+=("$f")
done
if ((${#changed[@]})); then
  echo "format: clang-format would change ${#changed[@]} files (bash scripts/format.sh --fix):" >&2
  printf '  %s\n' "${changed[@]}" >&2
  exit 1
fi
echo "format: every C++ file as .clang-format lays it out"
