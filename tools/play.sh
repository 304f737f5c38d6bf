#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and starts it under Wine. Only the program
# and the libraries it links are built (no tests, no developer tools), so a first start on a cold
# compiler cache takes minutes; the build prints its progress as it goes.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
echo "play: configuring the Windows build (build/windows)"
cmake --preset windows >/dev/null
echo "play: building torvane.exe and the libraries it links ($(nproc) jobs)"
cmake --build --preset windows -j"$(nproc)" --target torvane

TVN_WINE_BUILD_DIR="$PWD/build/windows"
source tools/wine-env.sh
echo "play: starting build/windows/src/app/torvane.exe under Wine"
exec wine build/windows/src/app/torvane.exe "$@"
