#!/usr/bin/env bash
# The end-to-end measurements the scripts read: the text of a reviewed Hall browser page as
# the page draws it (its fields, a '<' drawn as a mirrored '>', the first and last rows) and of
# the race's message box, and the three-lap drive as runs of controls.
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
# The race's message box sets its glyphs eight pixels apart: read at that pitch, the reviewed
# picture at a race's end holds its two words, which the pages' pitch of seven does not join.
finish="$(dirname "$0")/goldens/headless_practice_finish.png"
"$tool" page-text "$finish" 8 >"$work/message.txt" 2>&1 ||
  fail "page-text at pitch 8 of the race's end failed"
for line in "32 136 PRESS" "42 140 FIRE"; do
  grep -qxF "$line" "$work/message.txt" || fail "the race's message has no line \"$line\""
done
"$tool" page-text "$finish" | grep -q PRESS &&
  fail "the pages' pitch joined the message's glyphs"
if "$tool" page-text "$finish" 3 >/dev/null 2>&1; then
  fail "page-text took a pitch narrower than a glyph"
fi

if ! "$tool" drive-plan >"$work/plan.txt" 2>&1; then
  fail "drive-plan:"; cat "$work/plan.txt"
fi
# The drive opens with 60 ticks of up and 14 of fire; the race is over on its 1,732nd tick, 52
# before the last run ends.
[ "$(head -2 "$work/plan.txt" | tr '\n' ' ')" = "1 60 16 14 " ] || fail "the plan does not open with up 60, fire 14"
[ "$(wc -l <"$work/plan.txt")" = 229 ] || fail "the plan has $(wc -l <"$work/plan.txt") runs, not 229"
[ "$(awk '{ total += $2 } END { print total }' "$work/plan.txt")" = 1784 ] ||
  fail "the plan is not 1,784 ticks long"

# The scripts' input helper: a window gone under xdotool (BadWindow) is noted and the script goes
# on; any other xdotool error is passed on with its code. A stand-in xdotool prints what it is
# told to.
mkdir -p "$work/bin"
cat >"$work/bin/xdotool" <<'FAKE'
#!/usr/bin/env bash
case "$XDO_FAKE" in
  gone) echo "X Error of failed request:  BadWindow (invalid Window parameter)" >&2; exit 1 ;;
  other) echo "Error: Can't open display" >&2; exit 3 ;;
esac
FAKE
chmod +x "$work/bin/xdotool"
xdo() { (export PATH="$work/bin:$PATH" XDO_FAKE="$1" E2E_NAME=t; source "$(dirname "$0")/../e2e-lib.sh"; e2eXdo key Return); }
[ "$(xdo ok 2>&1)" = "" ] || fail "e2eXdo printed something for a key that went through"
output=$(xdo gone 2>&1) || fail "e2eXdo failed on a window gone under xdotool"
[ "$output" = "e2e[t] xdotool key: a window went away under it (BadWindow)" ] ||
  fail "e2eXdo's note of a window gone reads \"$output\""
output=$(xdo other 2>&1)
code=$?
[ "$code" = 3 ] || fail "e2eXdo returned $code, not xdotool's 3, on another error"
[ "$output" = "Error: Can't open display" ] || fail "e2eXdo did not pass on xdotool's error: \"$output\""

[ "$failures" = 0 ] && echo "e2e check tool: all checks passed"
exit "$failures"
