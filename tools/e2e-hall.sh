#!/usr/bin/env bash
# The Hall of Fame of a career under Wine on a virtual screen: a new career created at Play, a
# Practice race on the flat track driven by real keys through its first lap (the tests'
# three-lap drive, held tick for tick by the e2e build's lockstep), the race left, and the Hall
# browser opened from the career's main menu: it shows that lap, with its ghost. Needs the e2e
# build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

# The drive crosses the start line at ticks 225 and 724: its first lap is over by this tick.
lapDriven=746

E2E_KEY_REPEAT=0 e2eSetUp hall

e2eStep "the disk, Play, a new career, a Practice race"
e2eStartHeldFlatTrackRace
game=$E2E_GAME_PID
window=$E2E_WINDOW

e2eStep "the first lap driven tick for tick"
e2eDriveRaceTicks "$window" "$lapDriven" <"$E2E_PLAN"
e2eScreenshot "$E2E_WORK/lap-driven.png"

e2eStep "the race left, back to the career's main menu"
e2eLeaveRace "$window"
e2eKey "$window" Escape   # the track menu: back to the divisions
e2eWaitSettled
e2eKey "$window" Escape   # the divisions: back to the main menu
e2eWaitSettled

e2eStep "the Hall browser from the main menu"
e2eKey "$window" Up       # from Practice to the Hall of Fame row
e2eWaitSettled
e2eKey "$window" Return
e2eWaitSettled
# The browser opens in the game's timing, Enhanced; the flat track's laps rank in Original.
e2eKey "$window" 4        # the timing field
e2eWaitSettled
e2eKey "$window" Right    # Original
e2eWaitSettled
e2eScreenshot "$E2E_WORK/hall-browser.png"
e2eHoldFrame
compared=$(e2eCompareHeldFrame)
e2eReleaseFrame
[[ "$compared" == "differing 0 of "* ]] || e2eFail "the screen is not the game's picture: $compared"
"$E2E_CHECK" page-text "$E2E_PROBE/canvas.png" >"$E2E_WORK/hall-browser.txt"

# The browser's rows: rank at x 4, driver at x 28, the time right-aligned, the ghost at x 266.
pageLine() {
  grep -E "$1" "$E2E_WORK/hall-browser.txt" >/dev/null ||
    e2eFail "the Hall browser shows no /$1/ (its text: $E2E_WORK/hall-browser.txt)"
}
pageLine '^65 4 1\.TRACK: < FLAT SQUARE >$'
pageLine '^87 4 3\.TYPE: < LAP >$'
pageLine '^76 161 4\.< ORIGINAL >$'
row=$(grep -E '^[0-9]+ 28 ANN$' "$E2E_WORK/hall-browser.txt" | head -1 | cut -d' ' -f1 || true)
[ -n "$row" ] || e2eFail "no row of ANN in the Hall browser (its text: $E2E_WORK/hall-browser.txt)"
pageLine "^$row 4 1\$"
pageLine "^$row [0-9]+ [0-9]:[0-9][0-9]\\.[0-9][0-9]\$"
pageLine "^$row 266 READY\$"
rows=$(grep -cE '^[0-9]+ 28 ANN$' "$E2E_WORK/hall-browser.txt")
[ "$rows" = 1 ] || e2eFail "$rows rows of ANN instead of the one lap driven"

e2eKey "$window" alt+F4
e2eWaitExit "$game" 30
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing ended with exit code $E2E_EXIT_CODE"

e2eStep "passed"
