#!/usr/bin/env bash
# Installs the Debian packages of the named groups that are missing: usage setup.sh
# GROUP... The demo asks for `demo`, the test command for `test`. Each group is one line
# below; a new kind of build adds its own line and names it where it is needed.
set -euo pipefail

declare -A group=(
  # building and running the ten programs (libpng for the chart as a picture, libedit
  # for editing an answer on a terminal)
  [runtime]="cmake g++ make libsdl2-dev libx11-dev libpng-dev libedit-dev"
  # a virtual X server for the chart window tests, and its screenshots
  [display]="xvfb xauth x11-apps x11-utils imagemagick"
  # the tests, the benchmarks, the clang and fuzz builds, the package and its manual
  [test]="libgtest-dev libbenchmark-dev libxdamage-dev clang clang-format libclang-rt-14-dev util-linux e2fsprogs strace
          openbox xcompmgr dpkg-dev lintian pandoc man-db"
  # the aarch64 stage of the test command: the cross compiler, its emulator, and
  # GoogleTest's sources to build for that target
  [aarch64]="g++-aarch64-linux-gnu qemu-user googletest"
  # the 32-bit stages: ARM (armhf) under qemu-arm, and x86 (i386) run here on the 32-bit
  # C and C++ libraries of amd64 (never g++-multilib: apt removes the aarch64 compiler for it)
  [armhf-i386]="g++-arm-linux-gnueabihf g++-i686-linux-gnu qemu-user googletest libc6-i386 lib32stdc++6"
  # the Windows stage: mingw-w64 (its posix-threads compiler), zlib for it, wine to run
  # the programs and their tests, GoogleTest's sources to build for that target, and
  # zip and unzip for the package for a lab
  [windows]="g++-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev wine wine64 googletest zip unzip"
  # the browser build: emscripten (its optimiser needs Debian's acorn), and Node.js's npm
  # only where no other installation of Node.js brings its own (scripts/web.sh)
  [web]="cmake make emscripten node-acorn"
  [npm]="npm"
  # the browser test: Chromium and Firefox, and a monospace font for the terminal
  [browser]="chromium firefox-esr fonts-dejavu-core"
)
declare -A includes=(
  [demo]="runtime"
  [test]="runtime display aarch64 armhf-i386 windows web browser"
)

wanted=()
add_group() {
  local name=$1 sub
  for sub in ${includes[$name]:-}; do add_group "$sub"; done
  [[ -v group[$name] ]] && wanted+=(${group[$name]})
  return 0
}
(($#)) || set -- test
for name in "$@"; do
  [[ -v group[$name] || -v includes[$name] ]] || { echo "setup: no package group \"$name\"" >&2; exit 2; }
  add_group "$name"
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || { echo "setup: the packages for $* are installed"; exit 0; }

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "setup: installing needs root. As root, run:" >&2
  echo "  apt-get update && $install_line" >&2
  exit 1
fi
echo "setup: installing for $*: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" $install_line
