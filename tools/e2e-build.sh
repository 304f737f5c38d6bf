#!/usr/bin/env bash
# Builds the Windows program for end-to-end tests: a build that accepts one test disk, whose
# digests are taken from the fixture at build time. Never use such a build for playing: it holds
# no real digests.
#   bash tools/e2e-build.sh           build/windows-e2e accepting the synthetic test disk,
#                                     written to build/windows-e2e/synthetic.adf
#   bash tools/e2e-build.sh variant   build/windows-e2e-variant accepting the first generated
#                                     payload whose race start sound is on channel 0, written to
#                                     build/windows-e2e-variant/variant.adf
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# buildE2e DIR DISK [SEED]: the disk of SEED (default 0, the synthetic disk) written to DIR/DISK
# and the Windows program built in DIR accepting it.
buildE2e() {
  local dir="$1" disk="$2" seed="${3:-0}" digests
  mkdir -p "$dir"
  read -r -a digests <<<"$(build/native/tools/tvn_synthetic_disk "$dir/$disk" "$seed" 2>/dev/null)"
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTVN_BUILD_TESTS=OFF -DTVN_E2E_HOOKS=ON "${digests[@]}" >/dev/null
  cmake --build "$dir" -j"${TVN_JOBS:-$(nproc)}"
  echo "Built $dir accepting $dir/$disk"
}

# The first generated payload (seeds 1 to 64) whose race start sound is on channel 0, as the
# fixture describes it.
startSoundChannel0Seed() {
  local seed scratch
  scratch=$(mktemp)
  for seed in $(seq 1 64); do
    if build/native/tools/tvn_synthetic_disk "$scratch" "$seed" 2>&1 >/dev/null |
      grep -q 'start sound on channel 0,'; then
      rm -f "$scratch"
      echo "$seed"
      return 0
    fi
  done
  rm -f "$scratch"
  echo "no generated payload has its start sound on channel 0" >&2
  return 1
}

cmake --preset native >/dev/null
cmake --build --preset native -j"${TVN_JOBS:-$(nproc)}" --target tvn_synthetic_disk tvn_e2e_check
case "${1:-}" in
  "")
    buildE2e build/windows-e2e synthetic.adf
    ;;
  variant)
    buildE2e build/windows-e2e-variant variant.adf "$(startSoundChannel0Seed)"
    ;;
  *)
    echo "usage: bash tools/e2e-build.sh [variant]" >&2
    exit 2
    ;;
esac
