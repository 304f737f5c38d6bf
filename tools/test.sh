#!/usr/bin/env bash
# Installs what is needed, builds the native (sanitized) and the Windows configurations and
# runs every test: natively, then the Windows binaries under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
jobs=$(nproc)
# One compiler cache for every clone of the repository on this machine.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

bash tools/check-sources.sh

cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

cmake --preset native-release >/dev/null
cmake --build --preset native-release -j"$jobs"
for benchmark in build/native-release/bench/tvn_*_bench; do
  [ -x "$benchmark" ] && "$benchmark" --benchmark_min_time=0.05
done

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
TVN_WINE_BUILD_DIR="$PWD/build/windows"
source tools/wine-env.sh
trap stopWine EXIT
startWine
ctest --preset windows -j"$jobs"
