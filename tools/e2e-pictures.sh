#!/usr/bin/env bash
# How many new pictures a race shows in the window, under Wine on a virtual screen, counted by
# the e2e build's probe over the frames the window presents while the flat track's two long
# straights go by, where the tests' drive coasts with no key held: with 60 FPS smoothing on, one
# every host frame (the check asks for 45 a second, loose enough for a loaded machine; a quiet
# one shows about 60), and with smoothing off (the I key), one every race tick of 0.12 s, about
# 8.33 a second. The front wheel sprites keep their animation inside a tick with smoothing off
# too, so that count compares only the canvas rows above them (the original view's wheel
# sprites start at row 124). Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

# The drive's straights: no key from tick 418 to tick 474 and from tick 665 to tick 724.
firstStraight=418
firstStraightEnd=475
secondStraight=665
secondStraightEnd=725
milliseconds=3000

# The tick at which the race stands after e2eHoldRace, once the probe's race.txt names another
# than `previous`.
heldTick() {
  local previous="$1" ticks="" held="" deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    read -r _ ticks _ _ _ held <"$E2E_PROBE/race.txt" 2>/dev/null || true
    if [ "$held" = 1 ] && [ "$ticks" != "$previous" ]; then
      echo "$ticks"
      return 0
    fi
    sleep 0.05
  done
  e2eFail "the race did not stand after tick $previous"
}

# Counts the pictures of the running race over `milliseconds` (comparing the canvas rows
# `first` to `end` - 1 when they are given), then holds the race, sets `held` to the tick it
# stands at and keeps a screenshot as `name`.png; `newRate` and `presentedRate` are the new
# pictures and the presented frames a second.
countThenHold() {
  local name="$1" line
  shift
  line=$(e2eCountPictures "$milliseconds" "$@")
  e2eHoldRace
  held=$(heldTick "$held")
  e2eScreenshot "$E2E_WORK/$name.png"
  read -r newRate presentedRate <<<"$(awk '{ printf "%.2f %.2f", $4 / $6, $2 / $6 }' <<<"$line")"
}

E2E_KEY_REPEAT=0 e2eSetUp pictures

e2eStep "Play with smoothing on, a Practice race on the flat track"
e2eStartHeldFlatTrackRace --interpolate
window=$E2E_WINDOW
e2eWaitTitle "$window" '  \|  Interpolation  \|  ' 5 >/dev/null

e2eStep "the drive to its first straight, tick for tick"
e2eDriveRaceTicks "$window" "$firstStraight" <"$E2E_PLAN"
held=$firstStraight

e2eStep "smoothing on: a new picture every host frame"
countThenHold smoothed
e2eStep "smoothing on: $newRate new pictures a second, $presentedRate frames presented" \
  "(ticks $firstStraight to $held)"
[ "$held" -lt "$firstStraightEnd" ] || e2eFail "the count ran past the straight, to tick $held"
awk -v r="$newRate" 'BEGIN { exit !(r >= 45) }' ||
  e2eFail "with smoothing on only $newRate new pictures a second"

e2eStep "smoothing off, the drive on to the second straight from tick $held"
e2eKey "$window" i
e2eWaitTitle "$window" '^Torvane  \|  [0-9.]+ FPS  \|  Esc' 5 >/dev/null
e2eDriveRaceTicks "$window" "$secondStraight" "$held" <"$E2E_PLAN"
held=$secondStraight

e2eStep "smoothing off: a new picture every race tick"
countThenHold ticked 0 120
e2eStep "smoothing off: $newRate new pictures a second, $presentedRate frames presented" \
  "(ticks $secondStraight to $held)"
[ "$held" -lt "$secondStraightEnd" ] || e2eFail "the count ran past the straight, to tick $held"
awk -v r="$newRate" 'BEGIN { exit !(r >= 6.5 && r <= 9.5) }' ||
  e2eFail "with smoothing off $newRate new pictures a second, not the tick rate of 8.33"

e2eKey "$window" alt+F4
e2eWaitExit "$E2E_GAME_PID" 30
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing ended with exit code $E2E_EXIT_CODE"
e2eStep "passed"
