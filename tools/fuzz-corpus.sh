#!/usr/bin/env bash
# Fuzzes every target (or the ones named) for some minutes each from its corpus, then merges what
# it found back into the corpus: fuzz/corpus/<name>/ keeps the smallest set of inputs that reaches
# all the coverage of the old corpus, the target's seed inputs and the new finds (libFuzzer's
# -merge=1). The inputs under fuzz/regressions/<name>/ are run too but never merged or removed.
#
#   bash tools/fuzz-corpus.sh [--minutes N] [--jobs J] [--no-build] [TARGET...]
#
# N minutes per target (default 10; a fraction such as 0.5 too), J targets at a time (default
# 3), each at the lowest priority. A target is named as its corpus folder (command_line) or its
# binary (tvn_command_line_fuzz). A target that fails keeps its failing input under
# build/fuzz/corpus-work/<name>/ (printed at the end), still merges what it found before, and
# makes the command fail. Review `git status fuzz/corpus` and commit the corpus afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=10
jobs=3
build=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz-corpus: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

if [ "$build" = 1 ]; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake --preset fuzz >/dev/null
  nice -n 19 cmake --build --preset fuzz -j"$jobs"
fi

bins=()
if [ "${#names[@]}" = 0 ]; then
  bins=(build/fuzz/fuzz/tvn_*_fuzz)
else
  for name in "${names[@]}"; do
    name="${name#tvn_}"
    bins+=("build/fuzz/fuzz/tvn_${name%_fuzz}_fuzz")
  done
fi
for bin in "${bins[@]}"; do
  [ -x "$bin" ] || { echo "fuzz-corpus: no target $bin (build the fuzz preset)" >&2; exit 2; }
done

# describe FOLDER: its number of inputs and their size.
describe() {
  find "$1" -type f -printf '%s\n' | awk '{n++; s+=$1} END {printf "%d inputs, %.1f KiB", n, s/1024}'
}
export -f describe

# fuzzOne BINARY: the fuzzing and the merge of one target; prints one line of figures.
fuzzOne() {
  local bin="$1" name work corpus regressions status=0 merged=1
  name="$(basename "$bin")"
  name="${name#tvn_}"
  name="${name%_fuzz}"
  work="build/fuzz/corpus-work/$name"
  corpus="fuzz/corpus/$name"
  regressions="fuzz/regressions/$name"
  rm -rf "$work"
  mkdir -p "$work/seeds" "$work/new" "$work/merged" "$corpus"
  local inputs=("$corpus" "$work/seeds")
  [ -d "$regressions" ] && inputs+=("$regressions")

  TVN_FUZZ_SEEDS_TO="$work/seeds" "$bin" -runs=0 >"$work/seeds.log" 2>&1
  local before
  before="$(describe "$corpus")"
  nice -n 19 "$bin" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/new" "${inputs[@]}" >"$work/fuzz.log" 2>&1 || status=$?

  # The merge runs its inputs in a child process, so that an input that fails is left out.
  if nice -n 19 "$bin" -merge=1 "$work/merged" "$corpus" "$work/seeds" "$work/new" \
    >"$work/merge.log" 2>&1; then
    rm -rf "$corpus"
    mv "$work/merged" "$corpus"
  else
    merged=0
  fi

  local inited done speed
  inited=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$work/fuzz.log" | tail -1)
  done=$(sed -n 's/.*\(DONE\|NEW\|REDUCE\|pulse\) *cov: \([0-9]*\).*/\2/p' "$work/fuzz.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
  printf '%-22s %s runs/s, cov %s at the start, %s at the end; corpus %s -> %s\n' \
    "$name" "${speed:-?}" "${inited:-?}" "${done:-?}" "$before" "$(describe "$corpus")"
  if [ "$status" != 0 ]; then
    echo "$name FAILED: $work/fuzz.log; input: $(ls "$work"/crash-* "$work"/leak-* \
      "$work"/timeout-* "$work"/oom-* 2>/dev/null | tr '\n' ' ')"
    return 1
  fi
  if [ "$merged" = 0 ]; then
    echo "$name: the merge FAILED ($work/merge.log); the corpus is left as it was"
    return 1
  fi
}
export -f fuzzOne
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')
export seconds

echo "fuzz-corpus: ${#bins[@]} targets, $minutes minutes each, $jobs at a time"
status=0
printf '%s\n' "${bins[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzzOne "$1"' _ {} || status=1
if [ "$status" != 0 ]; then
  echo "fuzz-corpus: a target failed (above)" >&2
fi
echo "fuzz-corpus: fuzz/corpus holds $(describe fuzz/corpus)"
exit "$status"
