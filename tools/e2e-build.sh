#!/usr/bin/env bash
# Builds the Windows program for end-to-end tests: a build that accepts test disks whose digests
# are taken from the fixtures at build time. Never use such a build for playing: it holds no real
# digests.
#
#   bash tools/e2e-build.sh                 build/windows-e2e, accepting the synthetic disk
#                                           (build/windows-e2e/synthetic.adf)
#   bash tools/e2e-build.sh --variants 3 6  build/windows-e2e-variant-3-6, accepting the disks of
#                                           payload variants 3 and 6 (variant-3.adf, variant-6.adf)
#
# Other scripts may source this file and call e2eBuildVariants with one or two seeds; it prints
# the folder of the build (E2E_VARIANT_BUILD is set to it as well). Both builds keep the tests off
# and share the compiler cache, so a second build compiles little more than the digest table.

_e2eBuildRoot="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The native tools that write the test disks and check the e2e results.
_e2eBuildNativeTools() {
  cmake --preset native >/dev/null
  cmake --build --preset native -j"${TVN_JOBS:-$(nproc)}" --target tvn_synthetic_disk tvn_e2e_check \
    >&2
}

# Configures and builds the Windows program in `folder` with the given -D settings.
_e2eBuildWindows() {
  local folder="$1"
  shift
  # The same compiler flags as the windows preset, so that every object the builds share comes
  # from the compiler cache instead of being compiled again.
  cmake -S . -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DTVN_BUILD_TESTS=OFF \
    -DTVN_E2E_HOOKS=ON "$@" >/dev/null
  cmake --build "$folder" -j"${TVN_JOBS:-$(nproc)}" >&2
}

# The build of build/windows-e2e, accepting the synthetic disk.
e2eBuildSynthetic() {
  (
    cd "$_e2eBuildRoot"
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    _e2eBuildNativeTools
    mkdir -p build/windows-e2e
    local digests
    read -r -a digests <<<"$(build/native/tools/tvn_synthetic_disk build/windows-e2e/synthetic.adf)"
    _e2eBuildWindows build/windows-e2e "${digests[@]}"
  )
  echo "Built build/windows-e2e accepting build/windows-e2e/synthetic.adf"
}

# A build accepting the disks of one or two payload variants (seeds 1 and above): the first
# seed's disk takes the first release's row of the disk table, the second seed's the second
# release's. The disks are written beside the build as variant-<seed>.adf, and each disk's
# one-line description as variant-<seed>.txt.
e2eBuildVariants() {
  if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "e2eBuildVariants: one or two payload variant seeds" >&2
    return 2
  fi
  local seed
  for seed in "$@"; do
    if ! [[ "$seed" =~ ^[1-9][0-9]*$ ]]; then
      echo "e2eBuildVariants: \"$seed\" is not a payload variant seed (1 and above)" >&2
      return 2
    fi
  done
  local name="build/windows-e2e-variant-$1${2:+-$2}"
  # TVN_E2E_BUILT=1: the builds are made already (tools/test.sh makes them before it runs the
  # scripts side by side, so that no two scripts build or write the disks in one folder at once).
  if [ "${TVN_E2E_BUILT:-0}" = 1 ]; then
    for seed in "$@"; do
      if [ ! -f "$_e2eBuildRoot/$name/variant-$seed.adf" ]; then
        echo "e2eBuildVariants: $name/variant-$seed.adf is missing:" \
          "run bash tools/e2e-build.sh --variants $*" >&2
        return 1
      fi
    done
  else
    (
      cd "$_e2eBuildRoot"
      export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
      _e2eBuildNativeTools
      mkdir -p "$name"
      local settings=() row=MORVATH line
      for seed in "$@"; do
        line=$(build/native/tools/tvn_synthetic_disk "$name/variant-$seed.adf" "$seed" \
          2>"$name/variant-$seed.txt")
        # The tool gives its disk the first release's row; the second seed moves to the second's.
        local digests
        read -r -a digests <<<"$line"
        settings+=("${digests[0]/MORVATH/$row}" "${digests[1]/MORVATH/$row}")
        row=SALTMIRE
      done
      if [ $# = 1 ]; then
        # The second release's row keeps the synthetic second release, as the tool gives it.
        settings+=("${digests[2]}" "${digests[3]}")
      fi
      _e2eBuildWindows "$name" "${settings[@]}"
    )
  fi
  E2E_VARIANT_BUILD="$_e2eBuildRoot/$name"
  echo "$E2E_VARIANT_BUILD"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  cd "$_e2eBuildRoot"
  if [ "${1:-}" = --variants ]; then
    shift
    folder=$(e2eBuildVariants "$@")
    echo "Built $folder accepting $(cd "$folder" && ls variant-*.adf | tr '\n' ' ')"
  elif [ $# = 0 ]; then
    e2eBuildSynthetic
  else
    echo "usage: bash tools/e2e-build.sh [--variants SEED [SEED]]" >&2
    exit 2
  fi
fi
