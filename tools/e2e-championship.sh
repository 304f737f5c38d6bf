#!/usr/bin/env bash
# Local championships of two and of eight drivers played in the window as a player plays them,
# under Wine on a virtual screen, on two generated payloads whose disks hold their drivers' control
# keys: the launcher, the players page's championship row, a new game with every driver's name,
# the standings, and every fixture's race of a round started, driven for a moment and left from
# the game menu (two drivers: a whole round of two halves and the next round's first race; eight
# drivers: the first half and the second half's first race). No box may end the game on the way;
# the window is brought back by a click before the races, and the pages after each race must
# still answer; the two drivers' round lines are read off every page before a race.
# Builds (or brings up to date) the variants' e2e build: tools/e2e-build.sh, e2eBuildVariants;
# TVN_E2E_CHAMPIONSHIP_SEEDS (default "1 2") chooses the two payload variants.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-build.sh
read -r -a seeds <<<"${TVN_E2E_CHAMPIONSHIP_SEEDS:-1 2}"
TVN_E2E_BUILD_DIR=$(e2eBuildVariants "${seeds[@]}")
export TVN_E2E_BUILD_DIR
source tools/e2e-lib.sh

e2eSetUp championship

kRaceTitle='Esc / Start Game menu  \|  F10 Settings$'
kNames=(ANN BOB CY DOT ED FAY GUS HAL)

# Fails when a box of a failure is up (the game would end when it is closed).
noFailureBox() {
  if e2eHasWindow '^Native game failed$'; then
    e2eFail "$1: the box reads: $(e2eWindowTexts 'Native game failed' | tr '\n' '|')"
  fi
}

# Waits until the title says a race runs or the screen stands still; fails after 20 s.
settledOrRacing() {
  local window="$1" deadline=$((SECONDS + 20))
  local previous="$E2E_WORK/race-a.xwd" current="$E2E_WORK/race-b.xwd"
  xwd -root -silent >"$previous"
  while [ "$SECONDS" -lt "$deadline" ]; do
    [[ "$(e2eWindowTitle "$window")" =~ $kRaceTitle ]] && return 0
    sleep 0.3
    xwd -root -silent >"$current"
    e2eSameScreen "$previous" "$current" && return 0
    mv "$current" "$previous"
  done
  e2eFail "the screen kept changing for 20 s without a race"
}

# With ROUND_LINES set, appends the round line ("ROUND N OF T") of the page shown to that file,
# and keeps the page beside it (rounds-SEED-K.png for its K-th line).
readRoundLine() {
  [ -n "${ROUND_LINES:-}" ] || return 0
  local page="$E2E_WORK/page.png" line
  e2eHoldFrame
  cp "$E2E_PROBE/canvas.png" "$page"
  e2eReleaseFrame
  line=$("$E2E_CHECK" page-text "$page" | grep -o 'ROUND [0-9]* OF [0-9]*' || true)
  [ -n "$line" ] || return 0
  echo "$line" >>"$ROUND_LINES"
  cp "$page" "${ROUND_LINES%.txt}-$(wc -l <"$ROUND_LINES").png"
}

# Confirms pages until the title says a race runs; fails after `presses` confirmations.
confirmUntilRace() {
  local window="$1" what="$2" presses="${3:-12}" n
  for ((n = 0; n < presses; n++)); do
    noFailureBox "$what"
    if [[ "$(e2eWindowTitle "$window")" =~ $kRaceTitle ]]; then
      return 0
    fi
    readRoundLine
    e2eKey "$window" Return
    settledOrRacing "$window"
  done
  noFailureBox "$what"
  [[ "$(e2eWindowTitle "$window")" =~ $kRaceTitle ]] || e2eFail "$what: no race after $presses pages"
}

# A moment of the race with the throttle, then Leave Race from the game menu.
driveAndLeave() {
  local window="$1" what="$2"
  e2eHoldKey "$window" Up 1.5
  noFailureBox "$what"
  e2eKey "$window" Escape
  e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
  e2eKey "$window" Down Down Return   # Resume, Settings, Leave Race
  e2eWaitSettled 20
  noFailureBox "$what"
}

# The round lines read over a championship's races: each counts a fixture of the round out of
# `total`, and every fixture of the round was counted.
checkRoundLines() {
  local what="$1" file="$2" total="$3" number of
  e2eStep "$what: round lines read $(paste -sd, "$file")"
  [ -s "$file" ] || e2eFail "$what: no round line read"
  while read -r _ number _ of; do
    if [ "$of" != "$total" ] || [ "$number" -lt 1 ] || [ "$number" -gt "$total" ]; then
      e2eFail "$what: a page reads ROUND $number OF $of"
    fi
  done <"$file"
  for ((number = 1; number <= total; number++)); do
    grep -qx "ROUND $number OF $total" "$file" || e2eFail "$what: no page read ROUND $number OF $total"
  done
}

# One championship: the disk of `seed`, `drivers` drivers and `races` races.
championship() {
  local seed="$1" drivers="$2" races="$3" window d race
  local what="variant $seed, $drivers drivers"
  E2E_DATA="$E2E_WORK/data-$seed-$drivers"
  E2E_DISK="$E2E_BUILD/variant-$seed.adf"
  e2eStep "$what: $(cat "$E2E_BUILD/variant-$seed.txt")"
  e2eStartGame
  local game=$E2E_GAME_PID
  window=$(e2eWaitWindow '^Torvane$')
  e2eWaitSettled
  e2eChooseDisk "$window"
  e2eKey "$window" Return            # Play
  e2eWaitSettled
  e2eKey "$window" Down Return       # the players page's championship row
  e2eWaitSettled
  e2eKey "$window" Return            # NEW GAME
  e2eWaitSettled
  e2eKey "$window" Return            # the game's name as offered
  e2eWaitSettled
  e2eKey "$window" Down Down Return  # CONTINUE
  e2eWaitSettled
  for ((d = 0; d < drivers; d++)); do
    e2eType "$window" "${kNames[d]}"
    e2eKey "$window" Return
    e2eWaitSettled
    if ((d + 1 < drivers)); then
      e2eKey "$window" Return        # another driver
      e2eWaitSettled
    elif ((drivers < 8)); then
      e2eKey "$window" Down Return   # no more drivers (after the eighth none is asked for)
      e2eWaitSettled
    fi
  done
  e2eScreenshot "$E2E_WORK/standings-$seed-$drivers.png"
  noFailureBox "$what"
  # The pages after each Leave Race must answer Return with the button of that click still
  # counted as down: no key message ever lets it go.
  e2eClickBack "$window"
  ROUND_LINES=""
  if ((drivers == 2)); then
    ROUND_LINES="$E2E_WORK/rounds-$seed.txt"
    : >"$ROUND_LINES"
  fi
  for ((race = 1; race <= races; race++)); do
    confirmUntilRace "$window" "$what, race $race"
    e2eStep "$what: race $race runs"
    [ "$race" = 1 ] && e2eScreenshot "$E2E_WORK/first-race-$seed-$drivers.png"
    driveAndLeave "$window" "$what, race $race"
  done
  [ -z "$ROUND_LINES" ] || checkRoundLines "$what" "$ROUND_LINES" $((2 * drivers))
  e2eKey "$window" alt+F4
  e2eWaitExit "$game" 30
  [ "$E2E_EXIT_CODE" = 0 ] || e2eFail "$what: closing ended with exit code $E2E_EXIT_CODE"
}

for seed in "${seeds[@]}"; do
  championship "$seed" 2 5
  championship "$seed" 8 9
done

e2eStep "passed"
