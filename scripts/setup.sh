#!/usr/bin/env bash
# Installs what building and testing the suite needs on a Debian machine (as root, or
# through sudo). Packages already present are left alone.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libbenchmark-dev libsdl2-dev libx11-dev libpng-dev
          libxdamage-dev
          clang libclang-rt-14-dev xvfb xauth x11-apps x11-utils imagemagick util-linux
          e2fsprogs openbox xcompmgr
          g++-aarch64-linux-gnu qemu-user googletest)
# The browser build and its test: emscripten (its optimiser needs node-acorn), Chromium;
# Node.js and npm only where no other installation provides them.
packages+=(emscripten node-acorn chromium fonts-dejavu-core)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
