#!/usr/bin/env bash
# Installs what is needed, builds the Windows program and starts it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)"

if [ ! -f build/windows/src/app/torvane.exe ]; then
  echo "Built the game's core libraries and tests. The program has no window yet: the"
  echo "desktop shell (torvane.exe) is not part of this build, so there is nothing to start."
  exit 0
fi
TVN_WINE_BUILD_DIR="$PWD/build/windows"
source tools/wine-env.sh
exec wine build/windows/src/app/torvane.exe "$@"
