#!/usr/bin/env bash
# Installs what building, testing and running need on Debian 12. Quick when all is present.
set -euo pipefail

packages=(
  cmake make g++ ccache clang-format clang libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev libssl-dev libstb-dev
  g++-mingw-w64-x86-64 wine wine64 xvfb
  xdotool imagemagick x11-apps
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
