#!/usr/bin/env bash
# The end-to-end measurements the scripts read: the text of a reviewed Hall browser page as
# the page draws it (its fields, a '<' drawn as a mirrored '>', the first and last rows), and
# the three-lap drive as runs of controls.
set -uo pipefail
tool=$1
goldens=$2
source "$(dirname "$0")/tool_checks.sh"

if ! "$tool" page-text "$goldens/hall_browser_full_rows.png" >"$work/page.txt" 2>&1; then
  fail "page-text of the full Hall browser page:"; cat "$work/page.txt"
fi
for line in "65 4 1.TRACK: < NORTH LOOP >" "76 161 4.< ORIGINAL >" "98 28 DRIVER" \
  "108 4 1" "108 28 DRIVER 1" "108 187 1:10.00" "108 266 READY" \
  "180 4 10" "180 28 DRIVER 10" "180 187 1:19.09" "180 266 NONE" "191 104 < PAGE 1/2 >"; do
  grep -qxF "$line" "$work/page.txt" || fail "the page's text has no line \"$line\""
done
if "$tool" page-text "$work/missing.png" >/dev/null 2>&1; then
  fail "page-text of a missing picture succeeded"
fi

if ! "$tool" drive-plan >"$work/plan.txt" 2>&1; then
  fail "drive-plan:"; cat "$work/plan.txt"
fi
# The start leg opens with 60 ticks of up and 14 of fire; the start leg (17 runs, 283 ticks)
# and three times the two legs from a restart (12 runs of 205 ticks and 15 of 201).
[ "$(head -2 "$work/plan.txt" | tr '\n' ' ')" = "1 60 16 14 " ] || fail "the plan does not open with up 60, fire 14"
[ "$(wc -l <"$work/plan.txt")" = 98 ] || fail "the plan has $(wc -l <"$work/plan.txt") runs, not 98"
[ "$(awk '{ total += $2 } END { print total }' "$work/plan.txt")" = 1501 ] ||
  fail "the plan is not 1,501 ticks long"

[ "$failures" = 0 ] && echo "e2e check tool: all checks passed"
exit "$failures"
