#!/usr/bin/env bash
# A fall without fire and Leave Race, played in the window as a new player meets them, under Wine
# on a virtual screen: the window is brought back by a click (the mouse button held as it comes
# back), a Practice race is driven off the road, the crane lifts the car and holds it under
# "PRESS FIRE" while the race runs on, fire lowers it, and after Leave Race the track chooser
# answers the keys. Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

e2eSetUp fall-and-leave

# The words of the race's message box in a frame held now, one a line.
messageWords() {
  e2eHoldFrame
  cp "$E2E_PROBE/canvas.png" "$E2E_WORK/message.png"
  e2eReleaseFrame
  "$E2E_CHECK" page-text "$E2E_WORK/message.png" 8 | awk '$3 ~ /^[A-Z][A-Z][A-Z]+$/ { print $3 }'
}

asksForFire() {
  [ "$(messageWords | tr '\n' ' ')" = "PRESS FIRE " ]
}

# True when the screen changes within 3 s.
screenChanges() {
  local before="$1" deadline=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    xwd -root -silent >"$E2E_WORK/now.xwd"
    e2eSameScreen "$before" "$E2E_WORK/now.xwd" || return 0
  done
  return 1
}

e2eStep "the disk, Play and a new career; the window brought back by a click"
e2eStartGame
game=$E2E_GAME_PID
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eChooseDisk "$window"
e2ePlayToNewCareer "$window"
e2eClickBack "$window"

e2eStep "a Practice race driven off the road, then no key"
e2ePracticeRaceFromMainMenu "$window"
sleep 2
e2eHoldKey "$window" Up 10
deadline=$((SECONDS + 40))
until asksForFire; do
  [ "$SECONDS" -lt "$deadline" ] || e2eFail "no \"PRESS FIRE\" in 40 s after the drive"
  sleep 1
done
e2eScreenshot "$E2E_WORK/crane.png"
e2eStep "the crane holds the car under \"PRESS FIRE\""

e2eStep "ten seconds on: still held and asking, and the race runs on"
pictures=$(e2eCountPictures 3000)
distinct=$(awk '{ print $4 }' <<<"$pictures")
[ "$distinct" -gt 0 ] || e2eFail "the race stood still on the crane: $pictures"
sleep 7
asksForFire || e2eFail "the message after ten seconds reads: $(messageWords | tr '\n' ' ')"
[[ "$(e2eWindowTitle "$window")" =~ 'Esc / Start Game menu  |  F10 Settings'$ ]] ||
  e2eFail "the race ended on the crane: $(e2eWindowTitle "$window")"
e2eScreenshot "$E2E_WORK/crane-later.png"

e2eStep "fire lowers the car and takes the message down"
e2eKey "$window" space
sleep 1
[ -z "$(messageWords)" ] || e2eFail "after fire the message reads: $(messageWords | tr '\n' ' ')"
e2eScreenshot "$E2E_WORK/lowered.png"

e2eStep "Leave Race, then the track chooser answers Down and Return"
e2eKey "$window" Escape
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
e2eKey "$window" Down Down Return   # Resume, Settings, Leave Race
e2eWaitTitle "$window" 'P / Start Game menu  \|  F10 Settings' 30 >/dev/null
e2eWaitSettled 30
e2eScreenshot "$E2E_WORK/after-leave.png"
xwd -root -silent >"$E2E_WORK/chooser.xwd"
e2eKey "$window" Down
screenChanges "$E2E_WORK/chooser.xwd" || e2eFail "the page after Leave Race ignored Down"
e2eWaitSettled
xwd -root -silent >"$E2E_WORK/chooser.xwd"
e2eKey "$window" Return
screenChanges "$E2E_WORK/chooser.xwd" || e2eFail "the page after Leave Race ignored Return"
e2eWaitSettled
e2eScreenshot "$E2E_WORK/next-page.png"

e2eKey "$window" alt+F4
e2eWaitExit "$game" 30
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing ended with exit code $E2E_EXIT_CODE"
e2eStep "passed"
