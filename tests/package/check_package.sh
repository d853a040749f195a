#!/usr/bin/env bash
# The Debian package as a user gets it: built with cpack from a build directory, checked
# by lintian (no error), unpacked into a scratch root, and its programs run there on the
# road of one sample (gen_normal, hist_h3 with no display, chisq_normal) with the same
# bytes and exit codes as the build tree's programs. With --hardened, the packaged
# programs must also carry a distribution's hardening: read-only relocations bound at
# start (every program), and fortified functions and the stack protector (the suite).
# A build without the chart window, libpng or the line editor (the 32-bit cross builds)
# makes a package without them; a cross build's programs run behind its emulator
# (BUILD_DIR/package_build.txt says which).
# Usage: check_package.sh BUILD_DIR [--hardened]
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
hardened=${2:-}
[[ -z $hardened || $hardened == --hardened ]] || { echo "usage: check_package.sh BUILD_DIR [--hardened]" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }
has() { grep -qxE "$1=(ON|TRUE|1)" "$build/package_build.txt"; }
[[ -f $build/package_build.txt ]] || fail "no $build/package_build.txt (configure the build again)"
read -r -a launcher <<<"$(sed -n 's/^launcher=//p' "$build/package_build.txt")"

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends

# lintian: errors fail; the warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" | tee "$work/lintian.log" ||
  fail "lintian reports an error"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends lacks libc6: $depends"
for need in graphics:libsdl2 png:libpng16-16 line_editor:libedit2; do
  ! has "${need%%:*}" || [[ $depends == *"${need#*:}"* ]] || fail "Depends lacks ${need#*:}: $depends"
done
[[ $depends != *:* ]] || fail "Depends names an architecture: $depends"
[[ $depends != *libstdc++* ]] || fail "Depends names libstdc++, which is linked in: $depends"

root=$work/root
dpkg -x "$deb" "$root"
mapfile -t programs <"$build/programs.txt"
((${#programs[@]} > 0)) || fail "$build/programs.txt names no program"
for p in "${programs[@]}"; do
  [[ -x $root/usr/bin/$p ]] || fail "no /usr/bin/$p"
  [[ -e $root/usr/share/man/man1/$p.1.gz ]] || fail "no manual page $p.1.gz"
  [[ -e $root/usr/share/man/ru/man1/$p.1.gz ]] || fail "no Russian manual page $p.1.gz"
  man -l "$root/usr/share/man/man1/$p.1.gz" 2>/dev/null | grep -q "^NAME" || fail "man $p shows nothing"
done
# The Russian pages name the same options and pages as the English ones (each page once;
# the others are links to it).
words() { MANWIDTH=1000 man -l "$1" 2>/dev/null | grep -oE -- '--[a-z]+|[a-z_0-9]+\(1\)' | sort -u | tr '\n' ' '; }
for page in "${programs[@]}"; do
  [[ -L $root/usr/share/man/man1/$page.1.gz ]] && continue
  en=$(words "$root/usr/share/man/man1/$page.1.gz")
  ru=$(words "$root/usr/share/man/ru/man1/$page.1.gz")
  [[ $en == "$ru" ]] || fail "$page: the English page names $en, the Russian one $ru"
done
for f in README.md docs/manual.md docs/performance.md docs/chart.png docs/web.png copyright changelog.gz; do
  [[ -s $root/usr/share/doc/random-samples/$f ]] || fail "no /usr/share/doc/random-samples/$f"
done
version=$(dpkg-deb --field "$deb" Version)
for p in "${programs[@]}"; do
  [[ $("${launcher[@]}" "$root/usr/bin/$p" --version) == "$p (random samples) $version" ]] ||
    fail "$p --version does not say the package's version $version"
done
[[ $(ls "$root/usr/bin" | wc -l) -eq ${#programs[@]} ]] || fail "other files in /usr/bin: $(ls "$root/usr/bin")"
# The chart's window is the viewer's, in libexec: the histograms load no display library,
# and the installed ones find their viewer (on a display that is not there, the viewer
# itself reports that no display was found).
viewer=$root/usr/libexec/random-samples/chart_viewer
if has graphics; then
  [[ -x $viewer ]] || fail "no /usr/libexec/random-samples/chart_viewer"
  readelf -d "$viewer" | grep -q libSDL2 || fail "the chart viewer does not link SDL2"
else
  viewer=""
  [[ ! -e $root/usr/libexec ]] || fail "a build without the chart window packages $(ls -R "$root/usr/libexec")"
fi
for p in hist_h3 hist_h hist_h1 hist_h2; do
  ! readelf -d "$root/usr/bin/$p" | grep -qE 'libSDL2|libX11' || fail "$p links a display library"
done
if [[ -n $hardened ]]; then
  imports=""
  for f in "${programs[@]/#/$root/usr/bin/}" $viewer; do
    readelf -lW "$f" | grep -q GNU_RELRO || fail "$f: no read-only relocations (relro)"
    readelf -dW "$f" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "$f: not bound at start (now)"
    imports+=" $(readelf --dyn-syms -W "$f" | grep -oE '__[a-z_]+_chk(_fail)?' | sort -u | tr '\n' ' ')"
  done
  [[ $imports == *__stack_chk_fail* ]] || fail "no program has the stack protector"
  grep -qE '__[a-z]+printf_chk|__mem[a-z]+_chk|__str[a-z]+_chk|__read_chk' <<<"$imports" ||
    fail "no program calls a fortified function"
  echo "check_package: hardened (relro, now, stack protector, fortified functions)"
fi

# The road, once with each set of programs, in fresh directories.
road() {  # bin directory, work directory
  mkdir -p "$2"
  cd "$2"
  local rc run=("${launcher[@]}")
  printf '0\n200\n10\n2\n\n' | "${run[@]}" "$1/gen_normal" >gen_normal.out && rc=0 || rc=$?
  echo "gen_normal $rc" >codes
  printf '200\n12\n\n\n' | env -u DISPLAY -u WAYLAND_DISPLAY "${run[@]}" "$1/hist_h3" >hist_h3.out 2>&1 &&
    rc=0 || rc=$?
  echo "hist_h3 $rc" >>codes
  printf '\n' | "${run[@]}" "$1/chisq_normal" >chisq_normal.out && rc=0 || rc=$?
  echo "chisq_normal $rc" >>codes
  "${run[@]}" "$1/sample_text" h3 >h3.txt
  cd - >/dev/null
}
road "$root/usr/bin" "$work/installed"
road "$build/bin" "$work/built"
for f in gen_normal.out hist_h3.out chisq_normal.out h3 h3.txt codes; do
  cmp "$work/installed/$f" "$work/built/$f" || fail "$f differs between the package and the build"
done
grep -qx "gen_normal 0" "$work/installed/codes" && grep -qx "hist_h3 1" "$work/installed/codes" &&
  grep -qx "chisq_normal 0" "$work/installed/codes" || fail "exit codes: $(cat "$work/installed/codes")"
[[ $(stat -c %s "$work/installed/h3") -eq 1200 ]] || fail "h3 is not 200 records"
if has graphics; then
  (cd "$work/installed" && printf '200\n12\n\n\n' |
    DISPLAY=:32765 "${launcher[@]}" "$root/usr/bin/hist_h3" >display.out 2>/dev/null) || true
  grep -q "Graphics error-2 " "$work/installed/display.out" ||
    fail "the installed hist_h3 does not reach its viewer: $(tail -c 80 "$work/installed/display.out")"
fi
# libpng is loaded only for a picture: the installed program still writes one.
if has png; then
  (cd "$work/installed" && printf '200\n12\n\n' |
    "${launcher[@]}" "$root/usr/bin/hist_h3" --png chart.png >/dev/null) ||
    fail "the installed hist_h3 --png failed"
  [[ $(head -c 4 "$work/installed/chart.png" | od -An -tx1 | tr -d ' ') == 89504e47 ]] ||
    fail "the installed hist_h3 --png wrote no PNG picture"
fi
echo "check_package: the installed road gives the build's bytes ($(tr '\n' ' ' <"$work/installed/codes"))"
