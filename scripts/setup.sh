#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Rastelo needs.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang libclang-rt-dev llvm lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qtbase5-dev qtbase5-dev-tools
  liblcms2-dev libgsf-1-dev libcups2-dev
  libjpeg62-turbo-dev libtiff-dev libpng-dev uuid-dev
  fontconfig fonts-liberation2 xvfb xauth
  python3-olefile strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
