#!/usr/bin/env bash
# Builds the Windows program for end-to-end tests in build/windows-e2e: a build that accepts the
# synthetic test disk, whose digests are taken from the fixture at build time. Writes that disk
# to build/windows-e2e/synthetic.adf. Never use this build for playing: it holds no real digests.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset native >/dev/null
cmake --build --preset native -j"${TVN_JOBS:-$(nproc)}" --target tvn_synthetic_disk tvn_e2e_check
mkdir -p build/windows-e2e
read -r -a digests <<<"$(build/native/tools/tvn_synthetic_disk build/windows-e2e/synthetic.adf)"
# The same compiler flags as the windows preset, so that every object the two builds share comes
# from the compiler cache instead of being compiled twice.
cmake -S . -B build/windows-e2e -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTVN_BUILD_TESTS=OFF \
  -DTVN_E2E_HOOKS=ON "${digests[@]}" >/dev/null
cmake --build build/windows-e2e -j"${TVN_JOBS:-$(nproc)}"
echo "Built build/windows-e2e accepting build/windows-e2e/synthetic.adf"
