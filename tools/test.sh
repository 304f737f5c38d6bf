#!/usr/bin/env bash
# Installs what is needed, builds the native (sanitized) and the Windows configurations and
# runs every test: natively, then the Windows binaries under Wine. Each configuration is built
# only as far as what it runs needs; ctest runs as many tests at once as the machine has cores.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
jobs=$(nproc)
# One compiler cache for every clone of the repository on this machine.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

bash tools/check-sources.sh
bash tools/check-link-order.sh

cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"
# The whole game explored headless over every payload variant for about three minutes: every
# variant gets at least one run, one run in three first taking a route to a page seldom met; a
# new fault fails the step with its trace as a script.
build/native/tools/tvn_game_explorer --minutes 3 --run-seconds 30 \
  --known-file tools/explorer_known_faults.txt --reduce-seconds 60 --routes tools/explorer_routes

# The threads of the save store, the multiplayer store and the Hall stores, with their callers,
# under ThreadSanitizer: the storage tests, the game file tests (the multiplayer store) and the
# Hall store tests only.
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs" --target tvn_storage_tests tvn_game_files_tests tvn_hall_store_tests
ctest --preset tsan -j"$jobs" -R '^(tvn_storage_tests|tvn_game_files_tests|tvn_hall_store_tests)$'

# The fuzz targets (clang's libFuzzer): a short fixed number of seeded runs each, so that a
# failure repeats. The build holds the targets and the libraries they link, nothing else.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
# The targets over large data (the multiplayer reader copies a whole 512 KiB image per input and
# the checkpoint target's accepted inputs allocate several, the image build handles a 400 KiB
# payload, the disk recognition hashes a whole disk and imports one input in sixteen, the track
# loader copies the image) and the manifest reader, which writes two files per input, get fewer
# runs: each a few seconds to half a minute on a loaded machine.
for target in build/fuzz/fuzz/tvn_*_fuzz; do
  runs=20000
  case "$target" in
    *career_checkpoint_fuzz | *disk_recognition_fuzz) runs=2000 ;;
    *multiplayer_files_fuzz | *image_build_fuzz) runs=2000 ;;
    *asset_manifest_fuzz | *track_loader_fuzz) runs=2000 ;;
  esac
  if ! "$target" -runs="$runs" -seed=1 2>"$target.log"; then
    tail -40 "$target.log" >&2
    exit 1
  fi
done
echo "fuzz: every target ran its inputs without a failure"

# The benchmarks and the libraries they link.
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

# The program played end to end under Wine, each tools/e2e-<name>.sh on the e2e build (which
# accepts the synthetic disk; the championship and sound scripts build and use the variants'
# build, which accepts two generated disks).
bash tools/e2e-build.sh
for script in tools/e2e-*.sh; do
  case "$script" in tools/e2e-lib.sh | tools/e2e-build.sh) continue ;; esac
  bash "$script"
done
