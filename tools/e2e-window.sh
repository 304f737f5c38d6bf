#!/usr/bin/env bash
# The program as a player meets it, under Wine on a virtual screen: the launcher on a fresh
# player-data folder, the disk chosen through the system's open-file dialog, Play, the opening
# with a new career and the menus to a Practice race, ten seconds of driving with sound, the picture on the screen
# against the session's own, the frame rate in the title, closing, a second start while the
# first runs, and a failure inside the window or in a frame step ending with the ownerless box
# and exit code 1.
# Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

e2eSetUp window

e2eStep "launcher on a fresh folder"
e2eStartGame
game=$E2E_GAME_PID
window=$(e2eWaitWindow '^Torvane$')
[ "$(e2eWindowTitle "$window")" = "Torvane" ] || e2eFail "launcher title \"$(e2eWindowTitle "$window")\""
e2eWaitSettled
e2eScreenshot "$E2E_WORK/launcher.png"
[ -f "$E2E_DATA/player.lock" ] || e2eFail "no player.lock in the new data folder"

e2eStep "Choose ADF through the open-file dialog"
e2eChooseDisk "$window"
e2eScreenshot "$E2E_WORK/ready.png"
[ -f "$E2E_DATA/assets/torvane.tvn-assets" ] || e2eFail "the import wrote no asset pack"
# The status band (the launcher's top quarter) reads "Game data ready" now.
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
band="960x130+$X+$((Y + 100))"
changed=$(compare -metric AE -crop "$band" "$E2E_WORK/launcher.png" "$E2E_WORK/ready.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 1000 ] 2>/dev/null || e2eFail "the status band did not change ($changed pixels)"

e2eStep "Play, the opening with a new career and the menus to a Practice race"
e2ePlayToPracticeRace "$window"
e2eStep "racing: $(e2eWindowTitle "$window")"
# Play entered careers mode: the new career has its folder.
[ -n "$(ls "$E2E_DATA/careers" 2>/dev/null)" ] || e2eFail "the new career has no folder"

e2eStep "ten seconds of driving"
before=$(e2ePcmBytes)
e2eHoldKey "$window" Up 10
title=$(e2eWindowTitle "$window")
fps=$(sed -n 's/^Torvane  |  \([0-9.]*\) FPS.*/\1/p' <<<"$title")
[ -n "$fps" ] || e2eFail "no frame rate in the title \"$title\""
awk -v f="$fps" 'BEGIN { exit !(f >= 55 && f <= 65) }' || e2eFail "frame rate $fps FPS"
read -r _ bytes _ peak _ nonzero <<<"$(e2ePcmSummary "$before")"
e2eStep "title \"$title\"; sound while driving: bytes $before to $bytes, peak $peak, $nonzero non-zero samples"
[ "$bytes" -gt "$before" ] || e2eFail "the sound device received nothing during the race"
[ "$peak" -gt 64 ] || e2eFail "the race was silent (peak $peak)"

e2eStep "the race on the screen against the session's picture"
e2eHoldFrame
e2eScreenshot "$E2E_WORK/race.png"
race=$(e2eCompareHeldFrame "$E2E_WORK/race.png")
launcher=$(e2eCompareHeldFrame "$E2E_WORK/launcher.png")
e2eReleaseFrame
e2eStep "race shot: $race"
e2eStep "launcher shot: $launcher"
read -r _ differing _ compared _ <<<"$race"
[ "$compared" -ge 60000 ] || e2eFail "only $compared canvas pixels on the screen"
[ $((differing * 100)) -le "$compared" ] || e2eFail "the screen differs from the canvas: $race"
read -r _ differing _ compared _ <<<"$launcher"
[ $((differing * 2)) -ge "$compared" ] || e2eFail "the launcher looks like the race: $launcher"

e2eStep "a second start on the same folder brings the first forward"
xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -1)" 2>/dev/null || true
e2eStartGame
second=$E2E_GAME_PID
e2eWaitExit "$second" 20
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "the second start ended with $E2E_EXIT_CODE"
e2eHasWindow '^Torvane$' && e2eFail "the second start showed a box instead of finding the game"
kill -0 "$game" 2>/dev/null || e2eFail "the first game ended"
[ "$(xdotool getwindowfocus)" = "$window" ] || e2eStep "note: the focus is not on the game window"

e2eStep "close the window"
e2eKey "$window" alt+F4
e2eWaitExit "$game" 20
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing ended with exit code $E2E_EXIT_CODE"
[ -s "$E2E_DATA/settings.ini" ] || e2eFail "no settings.ini written"
grep -q . "$E2E_DATA/settings.ini" || e2eFail "empty settings.ini"

e2eStep "the folder's lock is released: a new start owns it"
e2eStartGame
window=$(e2eWaitWindow '^Torvane$')
e2eKey "$window" alt+F4
e2eWaitExit "$E2E_GAME_PID" 20
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "the third start ended with $E2E_EXIT_CODE"

# A failure of the running game, inside a message (a paint) or in a frame step of the main loop:
# the window is gone before the box shows, the box says "Native game failed" and the failure's
# message, and the process ends with exit code 1.
failureEndsTheGame() {
  local probe="$1" message="$2" box texts
  export "$probe=1"
  e2eStartGame
  unset "$probe"
  window=$(e2eWaitWindow '^Torvane$')
  e2eWaitSettled
  e2eKey "$window" Return   # Play
  box=$(e2eWaitWindow '^Native game failed$' 20)
  e2eHasWindow '^Torvane' && e2eFail "$probe: the game window is still there under the failure box"
  texts=$(e2eWindowTexts 'Native game failed')
  e2eStep "$probe: the box reads: $(tr '\n' '|' <<<"$texts")"
  grep -qxF "$message" <<<"$texts" || e2eFail "$probe: the box does not say \"$message\""
  e2eScreenshot "$E2E_WORK/failure-box-${probe,,}.png"
  e2eKey "$box" Return
  e2eWaitExit "$E2E_GAME_PID" 20
  [ "$E2E_EXIT_CODE" = 1 ] || e2eFail "$probe: the failure ended with exit code $E2E_EXIT_CODE"
}

e2eStep "a failure inside the window: the window goes, then the box, exit code 1"
failureEndsTheGame TVN_E2E_FAIL_PAINT "The end-to-end test made this paint fail."
e2eStep "a failure of a frame step in the main loop: the same"
failureEndsTheGame TVN_E2E_FAIL_STEP "The end-to-end test made this frame step fail."

e2eStep "passed"
