#!/usr/bin/env bash
# The whole-game explorer with a fixed small budget: short runs over the synthetic disk and a
# generated payload find nothing new and report the pages they reached; a goal page is reached
# and its trace, shortened to the few commands that lead there, replays in the headless driver;
# mistakes in the arguments are refused.
set -uo pipefail
explorer=$1
headless=$2
known=$3
source "$(dirname "$0")/tool_checks.sh"

if ! "$explorer" --runs 1 --run-seconds 8 --variants 0,1 --known-file "$known" \
  --work "$work/short" >"$work/short.log" 2>&1; then
  fail "the short exploration:"; cat "$work/short.log"
fi
grep -q "^explored 2 runs" "$work/short.log" || fail "not two runs: $(tail -5 "$work/short.log")"
grep -q "^  opening: player count menu  " "$work/short.log" ||
  fail "the player count menu is not among the pages reached"
missing=$(grep "^page kinds not reached: " "$work/short.log")
[ -n "$missing" ] && ! grep -q "player count menu" <<<"$missing" ||
  fail "no line of the pages not reached, or one that names a page reached: $missing"

# From Play, a choice on the player count menu leads to the name entry: the trace is no more
# than the presses that lead there, after the time the menus wait before they answer.
"$explorer" --runs 1 --run-seconds 20 --variants 0 --goal "opening: name entry" \
  --work "$work/goal" >"$work/goal.log" 2>&1
status=$?
trace=$(ls "$work"/goal/fault-0-1.txt 2>/dev/null)
if [ $status -ne 0 ] || [ -z "$trace" ]; then
  fail "the goal run (status $status) left no trace:"; cat "$work/goal.log"
else
  steps=$(grep -v -e '^#' -e '^start opening$' -e '^wait ' "$trace")
  grep -q '^start opening$' "$trace" || fail "the trace does not start in the opening"
  ! grep -qvx -e 'press fire' -e 'press [1-4]' <<<"$steps" && [ "$(wc -l <<<"$steps")" -le 2 ] ||
    fail "the trace is not shortened to the press that leads there:"$'\n'"$(cat "$trace")"
  grep -q "^GOAL: payload seed 0, input seed 1" "$work/goal.log" || fail "no goal line"
  if ! "$headless" --variant 0 --data "$work/replay" --script "$trace" --trace >"$work/replay.log" 2>&1; then
    fail "the trace does not replay:"; cat "$work/replay.log"
  fi
fi

refused() {  # refused PATTERN ARGUMENTS...
  local pattern=$1
  shift
  local output status
  output=$("$explorer" "$@" 2>&1)
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "$pattern" <<<"$output"; then
    fail "\"$*\" was not refused with \"$pattern\" (status $status): $output"
  fi
}
refused "unknown argument --fast" --fast
refused "not a number of minutes: \"soon\"" --minutes soon
refused "cannot read $work/none" --known-file "$work/none"

[ $failures -eq 0 ] && echo "game explorer: all checks passed"
exit $((failures != 0))
