#!/usr/bin/env bash
# Installs what is needed, builds the native (sanitized) and the Windows configurations and
# runs every test, natively and the Windows binaries under Wine. Each configuration is built
# only as far as what it runs needs; ctest runs as many tests at once as the machine has cores.
#
# The steps that wait on the clock rather than the processor run beside the others: the
# end-to-end scripts (a game window each, using little CPU) from the moment their builds are
# made, and the explorer's minutes once the native build is. The steps in the foreground run
# at the lowest priority meanwhile, so that the game windows keep the CPU they need; the
# pictures script, which counts the new pictures a second, runs alone at the end. A step that
# fails fails the run, with its output (a background step's log) shown.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
jobs=$(nproc)
# One compiler cache for every clone of the repository on this machine.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export TVN_JOBS="$jobs"
logs="$PWD/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"

runStart=$SECONDS
runEpoch=$(date +%s)
stepName=""
stepStart=$SECONDS
timings=()
# step NAME: the step before is over (its time is printed and kept) and NAME begins.
step() {
  local now=$SECONDS
  if [ -n "$stepName" ]; then
    timings+=("$(printf '%6d s  %s' $((now - stepStart)) "$stepName")")
    echo "test: $stepName: $((now - stepStart)) s"
  fi
  stepName="$1"
  stepStart=$now
  [ -z "$stepName" ] || echo "test: $stepName"
}

# Background steps, each in a process group of its own (setsid), so that a failing run stops
# all of what they started. Each writes its exit status to a file as it ends: the shell's own
# record of an ended background job is dropped once a later child of the shell is given the
# same process id, and on a long run the ids wrap ("wait: pid N is not a child of this shell").
backgroundPids=()
backgroundNames=()
backgroundStarts=()
startBackground() {  # startBackground NAME COMMAND...
  local name="$1"
  shift
  echo "test: $name begins in the background (log: build/test-logs/$name.log)"
  rm -f "$logs/$name.status"
  # shellcheck disable=SC2016
  setsid -w bash -c '"$@"; echo "$?" >"$0"' "$logs/$name.status" "$@" \
    </dev/null >"$logs/$name.log" 2>&1 &
  backgroundPids+=("$!")
  backgroundNames+=("$name")
  backgroundStarts+=("$(date +%s)")
}
# backgroundStatus NAME: the exit status the step wrote, or "none" when it ended without one
# (killed).
backgroundStatus() {
  if [ -s "$logs/$1.status" ]; then cat "$logs/$1.status"; else echo none; fi
}
# Waits for every background step; fails, after printing the log of each that failed, when one
# did. A step's end is the last write to its log.
waitBackground() {
  local i failed=0
  for i in "${!backgroundPids[@]}"; do
    local name="${backgroundNames[$i]}" start="${backgroundStarts[$i]}" end
    # The wait's own status is not used (see above); the step's is in its file.
    wait "${backgroundPids[$i]}" 2>/dev/null || true
    if [ "$(backgroundStatus "$name")" = 0 ]; then
      end=$(stat -c %Y "$logs/$name.log")
      timings+=("$(printf '%6d s  %s (background, from %d s to %d s)' $((end - start)) "$name" \
        $((start - runEpoch)) $((end - runEpoch)))")
      echo "test: $name passed"
      # The times of the steps inside it (the scripts of an end-to-end lane).
      while read -r line; do timings+=("          $line"); done \
        < <(sed -n 's/^test: \(.*\) passed in \([0-9]*\) s$/\2 s  \1/p' "$logs/$name.log")
    else
      echo "test: $name FAILED (exit status $(backgroundStatus "$name")); its log" \
        "(build/test-logs/$name.log):" >&2
      cat "$logs/$name.log" >&2
      failed=1
    fi
  done
  backgroundPids=()
  [ "$failed" = 0 ]
}
stopBackground() {
  local pid
  for pid in "${backgroundPids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
}

wineStarted=0
cleanUp() {
  stopBackground
  if [ "$wineStarted" = 1 ]; then stopWine; fi
}
trap cleanUp EXIT

# The foreground's commands once something runs beside them.
low=(nice -n 19)

step "source checks"
bash tools/check-sources.sh
bash tools/check-link-order.sh

# The Windows build first: the end-to-end builds take their objects from it through the
# compiler cache, and their scripts can then play while everything else builds.
step "Windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"

# The end-to-end builds (the program accepting the synthetic disk, and the one accepting the
# disks of payload variants 1 and 2 that the championship and sound scripts play) and the native
# tools that write the disks and check the results.
step "end-to-end builds"
bash tools/e2e-build.sh
bash tools/e2e-build.sh --variants ${TVN_E2E_CHAMPIONSHIP_SEEDS:-1 2}

# The program played end to end under Wine, each tools/e2e-<name>.sh on its own X screen and
# Wine prefix (tools/e2e-lib.sh), so that scripts can play side by side: on two lanes where the
# machine has the cores (the championships, a third of the time, take one), else on one.
export TVN_E2E_BUILT=1
others=()
for script in tools/e2e-*.sh; do
  case "$script" in
    tools/e2e-lib.sh | tools/e2e-build.sh | tools/e2e-pictures.sh) ;;
    tools/e2e-championship.sh) [ "$jobs" -ge 4 ] || others+=("$script") ;;
    *) others+=("$script") ;;
  esac
done
lanes=("${others[*]}")
if [ "$jobs" -ge 4 ]; then lanes=("tools/e2e-championship.sh" "${others[*]}"); fi
runE2eLane() {  # runE2eLane SCRIPT...: each script in turn; fails when one failed
  local script status=0 start
  for script in "$@"; do
    start=$SECONDS
    echo "test: $script"
    if bash "$script"; then
      echo "test: $script passed in $((SECONDS - start)) s"
    else
      echo "test: $script FAILED after $((SECONDS - start)) s"
      status=1
    fi
  done
  return "$status"
}
export -f runE2eLane
for lane in "${!lanes[@]}"; do
  # shellcheck disable=SC2086
  startBackground "e2e-lane-$((lane + 1))" bash -c 'runE2eLane "$@"' lane ${lanes[$lane]}
done

step "Windows ctest under Wine"
TVN_WINE_BUILD_DIR="$PWD/build/windows"
source tools/wine-env.sh
wineStarted=1
startWine
"${low[@]}" ctest --preset windows -j"$jobs"
stopWine
wineStarted=0

step "native build"
cmake --preset native >/dev/null
"${low[@]}" cmake --build --preset native -j"$jobs"

# The whole game explored headless over every payload variant for about three minutes: every
# variant gets at least one run, one run in three first taking a route to a page seldom met (for
# no longer than any other run); a new fault fails the step with its trace as a script. It plays
# one run at a time, beside the steps below, at their priority.
startBackground explorer "${low[@]}" build/native/tools/tvn_game_explorer --minutes 3 \
  --run-seconds 30 --route-seconds 30 --known-file tools/explorer_known_faults.txt \
  --reduce-seconds 60 --routes tools/explorer_routes

step "native ctest"
"${low[@]}" ctest --preset native -j"$jobs"

# The threads of the save store, the multiplayer store and the Hall stores, with their callers,
# under ThreadSanitizer: the storage tests, the game file tests (the multiplayer store) and the
# Hall store tests only.
step "ThreadSanitizer build and ctest"
cmake --preset tsan >/dev/null
"${low[@]}" cmake --build --preset tsan -j"$jobs" \
  --target tvn_storage_tests tvn_game_files_tests tvn_hall_store_tests
"${low[@]}" ctest --preset tsan -j"$jobs" \
  -R '^(tvn_storage_tests|tvn_game_files_tests|tvn_hall_store_tests)$'

# The fuzz targets (clang's libFuzzer): each runs every input of its corpus (fuzz/corpus, what
# tools/fuzz-corpus.sh found and merged) and of its regressions (fuzz/regressions, inputs that
# once failed), then a short fixed number of seeded mutations of them, so that a failure repeats.
# The build holds the targets and the libraries they link, nothing else.
step "fuzz build"
cmake --preset fuzz >/dev/null
"${low[@]}" cmake --build --preset fuzz -j"$jobs"
# The targets over large data (the checkpoint targets' accepted inputs allocate and compare
# whole 512 KiB images, the image build handles a 400 KiB payload, the disk recognition hashes
# a whole disk and imports one input in sixteen, the track loader copies the image, the save disk
# applies a slot to one) and the manifest reader, which writes two files per input, get fewer
# runs: each a few seconds to half a minute on a loaded machine. The count includes the corpus's
# own inputs. Each target is single-threaded with a fixed seed and count, so they run side by
# side and find what they would one by one; what they add goes to a scratch folder, not to the
# corpus.
step "fuzz runs"
fuzzPids=()
fuzzTargets=()
for target in build/fuzz/fuzz/tvn_*_fuzz; do
  name="${target##*/tvn_}"
  name="${name%_fuzz}"
  runs=20000
  case "$name" in
    career_checkpoint | disk_recognition | multiplayer_files | image_build) runs=2000 ;;
    asset_manifest | track_loader) runs=2000 ;;
  esac
  scratch="build/fuzz/corpus-ci/$name"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  inputs=("$scratch")
  for folder in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    [ -d "$folder" ] && inputs+=("$folder")
  done
  # A failing input is written beside the log (tvn_<name>_fuzz-crash-<sha1>), not into the
  # folder CI runs from, where it would be taken for a file of the project.
  rm -f "$target"-*
  "${low[@]}" "$target" -runs="$runs" -seed=1 -artifact_prefix="$target-" "${inputs[@]}" \
    2>"$target.log" &
  fuzzPids+=("$!")
  fuzzTargets+=("$target")
done
fuzzFailed=0
for i in "${!fuzzPids[@]}"; do
  if ! wait "${fuzzPids[$i]}"; then
    echo "fuzz: ${fuzzTargets[$i]} failed on" "${fuzzTargets[$i]}"-* >&2
    tail -40 "${fuzzTargets[$i]}.log" >&2
    fuzzFailed=1
  fi
done
[ "$fuzzFailed" = 0 ]
echo "fuzz: every target ran its inputs without a failure"

# The benchmarks, the developer tools (as optimised as the shipped program, so that a warning
# the optimiser alone raises in them shows here) and the libraries they link.
step "release build and benchmarks"
cmake --preset native-release >/dev/null
"${low[@]}" cmake --build --preset native-release -j"$jobs"
for benchmark in build/native-release/bench/tvn_*_bench; do
  [ -x "$benchmark" ] && "${low[@]}" "$benchmark" --benchmark_min_time=0.05
done
# The outcome census on its fixed runs (two at a time, a minute or two): every outcome
# tools/census_outcomes.txt lists must show on the variants it names.
"${low[@]}" ctest --test-dir build/native-release/tools -R '^tvn_outcome_census$' \
  --output-on-failure

step "waiting for the background steps"
waitBackground

# Alone, as it counts the new pictures the game presents a second.
step "tools/e2e-pictures.sh"
bash tools/e2e-pictures.sh

step ""
echo "test: every step passed in $((SECONDS - runStart)) s:"
printf '%s\n' "${timings[@]}"
