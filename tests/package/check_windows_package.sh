#!/usr/bin/env bash
# The Windows zip as a lab gets it: made by the target windows_package of a Windows
# build, it holds every program of the build (and the chart viewer where the build has
# one), the README in CR LF lines, the manual as one HTML page, the copyright and the
# notices of the libraries linked into the programs, and nothing else; made again it
# has the same bytes. Unpacked into a scratch folder, its programs run under wine on the
# road of one sample (gen_normal, hist_h3 --png, chisq_normal, sample_text) with the
# bytes, files and exit codes of the native build's, and a histogram finds the chart
# viewer beside it.
# Usage: check_windows_package.sh BUILD_WINDOWS BUILD_NATIVE
set -euo pipefail
win=$(cd "${1:?the Windows build}" && pwd)
native=$(cd "${2:?the native build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_windows_package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")
[[ -n $version ]] || fail "no version in $win/CMakeCache.txt"
top=random-samples-$version-win64
zip=$win/$top.zip
make_zip() {
  cmake --build "$win" --target windows_package >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "the target windows_package failed"; }
  [[ -f $zip ]] || fail "no $zip"
}
make_zip
cp "$zip" "$work/first.zip"
make_zip
cmp -s "$zip" "$work/first.zip" || fail "made again, the zip has other bytes"
echo "package: $(basename "$zip"), $(stat -c %s "$zip") bytes"

mapfile -t programs <"$win/programs.txt"
((${#programs[@]} > 0)) || fail "$win/programs.txt names no program"
expected=("${programs[@]/%/.exe}" README.txt copyright.txt third-party.txt manual.html)
[[ ! -f $win/bin/chart_viewer.exe ]] || expected+=(chart_viewer.exe)
want=$(printf "$top/%s\n" "${expected[@]}" | sort)
have=$(unzip -Z1 "$zip" | sort)
[[ $have == "$want" ]] || fail "the zip holds:
$have
where it must hold:
$want"

mkdir "$work/unpacked"
unzip -q "$zip" -d "$work/unpacked"
folder=$work/unpacked/$top
readme=$folder/README.txt
[[ $(tr -cd '\n' <"$readme" | wc -c) -eq $(grep -c $'\r$' "$readme") ]] ||
  fail "README.txt has a line end without CR"
grep -q "random-samples-$version-win64" "$readme" || fail "README.txt does not name the zip's folder"
! grep -q '@[A-Z]*@' "$readme" || fail "README.txt keeps a placeholder: $(grep -o '@[A-Z]*@' "$readme")"
grep -q "<title>Random samples $version" "$folder/manual.html" || fail "manual.html has no title"
grep -q '>On Windows</h2>' "$folder/manual.html" || fail "manual.html lacks the section On Windows"
! grep -qE '<img src="[^d]' "$folder/manual.html" || fail "manual.html shows a picture the zip lacks"
for library in winpthreads libstdc++ zlib; do
  grep -qF "$library" "$folder/third-party.txt" || fail "third-party.txt has no notice of $library"
done

# The road, once with the unpacked programs under wine and once with the native ones,
# each in a fresh directory.
export WINEPREFIX=$win/wine WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
wineserver -p30 2>/dev/null || true
step() {  # output file, its input, the program, its arguments
  local out=$1 input=$2 program=$3 rc
  shift 3
  printf "$input" | "${launcher[@]}" "$bin/$program$suffix" "$@" >"$out" 2>/dev/null && rc=0 || rc=$?
  echo "$program $* $rc" >>codes
}
road() {  # work directory, the programs' folder, their suffix, the launcher's words
  local dir=$1 bin=$2 suffix=$3
  shift 3
  local launcher=("$@")
  mkdir -p "$dir"
  cd "$dir"
  : >codes
  step gen_normal.out '0\n200\n10\n2\n\n' gen_normal
  step hist_h3.out '200\n12\n\n' hist_h3 --png chart.png
  step chisq_normal.out '\n' chisq_normal
  step h3.txt '' sample_text h3
  step version '' hist_h3 --version
  cd - >/dev/null
}
road "$work/windows" "$folder" .exe wine
road "$work/native" "$native/bin" ""
for f in gen_normal.out hist_h3.out chisq_normal.out h3 chart.png h3.txt version codes; do
  cmp "$work/windows/$f" "$work/native/$f" || fail "$f differs between the zip's programs and the native build's"
done
[[ $(tr -d '\r\n' <"$work/windows/version") == "hist_h3 (random samples) $version" ]] ||
  fail "hist_h3 --version says $(cat "$work/windows/version")"
! grep -qvE " 0$" "$work/windows/codes" ||
  fail "exit codes: $(tr '\n' ' ' <"$work/windows/codes")"
[[ $(stat -c %s "$work/windows/h3") -eq 1200 ]] || fail "h3 is not 200 records"
# The unpacked histograms find their viewer beside them: with no display under wine it
# says that no display was found, not that it could not be started (-10).
if [[ -f $folder/chart_viewer.exe ]]; then
  (cd "$work/windows" && printf '200\n12\n\n\n' | wine "$folder/hist_h3.exe" >display.out 2>/dev/null) || true
  grep -q "Graphics error-2 " "$work/windows/display.out" ||
    fail "the unpacked hist_h3 does not reach its viewer: $(tail -c 80 "$work/windows/display.out")"
fi
echo "check_windows_package: the unpacked programs give the native build's bytes ($(tr '\n' ' ' <"$work/windows/codes"))"
