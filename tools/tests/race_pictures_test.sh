#!/usr/bin/env bash
# The race picture tool: the pictures it writes are the reviewed goldens of the scripted race
# (a tick in a wide view, a blend half way between two ticks), and a mistake in its arguments
# is refused with the usage text.
set -uo pipefail
tool=$1
goldens=$2
source "$(dirname "$0")/tool_checks.sh"

if ! "$tool" --view ultrawide --out "$work/wide" 111 >"$work/wide.log" 2>&1; then
  fail "the ultrawide picture of tick 111:"; cat "$work/wide.log"
fi
same_png "$work/wide/ultrawide_0111.png" "$goldens/straight_ultrawide.png"

# Positions come in any order; the race runs once, forwards.
if ! "$tool" --out "$work/narrow" 142.5 6 >"$work/narrow.log" 2>&1; then
  fail "the original pictures of ticks 6 and 142.5:"; cat "$work/narrow.log"
fi
same_png "$work/narrow/original_0006.png" "$goldens/start_chain_original.png"
same_png "$work/narrow/original_0142.500.png" "$goldens/curve_blend_half.png"

if ! "$tool" --view extended --opponent --out "$work/opponent" 127 >"$work/opponent.log" 2>&1; then
  fail "the extended picture with the opponent:"; cat "$work/opponent.log"
fi
same_png "$work/opponent/extended_0127.png" "$goldens/opponent_ahead_extended.png"

refused() {  # refused PATTERN ARGUMENTS...
  local pattern=$1
  shift
  local output status
  output=$("$tool" --out "$work/refused" "$@" 2>&1)
  status=$?
  if [ $status -ne 2 ] || ! grep -q -- "$pattern" <<<"$output" || ! grep -q "usage:" <<<"$output"; then
    fail "arguments \"$*\" were not refused with \"$pattern\" (status $status): $output"
  fi
}
refused "unknown view \"sideways\"" --view sideways 6
refused "unknown view \"4\"" --view 4 6
refused "not a position: \"-1\"" -1
refused "not a position: \"6x\"" 6x
refused "no position given" --view 0
refused "--view needs a value" 6 --view
refused "unknown option --ghost" --ghost 6

if "$tool" --out "$work/late" 100000 >"$work/late.log" 2>&1 || ! grep -q "the race ended after" "$work/late.log"; then
  fail "a position past the race's end was not reported"; cat "$work/late.log"
fi

[ $failures -eq 0 ] && echo "race pictures tool: all checks passed"
exit $((failures != 0))
