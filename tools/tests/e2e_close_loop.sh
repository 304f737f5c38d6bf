#!/usr/bin/env bash
# Closes the game in a race again and again, as a player does, and counts the closes that did
# not end the program with exit code 0: each round starts the program on a fresh player-data
# folder that holds only the imported game data, plays Play, a new career and the menus to a
# Practice race, drives a second, and closes the window with Alt+F4.
#
#   bash tools/tests/e2e_close_loop.sh [COUNT] [NAME]
#
# COUNT rounds (200 unless given); NAME (close-loop) names the work folder, so that several
# loops can run side by side, each on its own screen and Wine prefix. Wine reports what it
# handles (exceptions, errors) in each round's log; a process that ends on a signal leaves its
# core file (core dumps are on for the loop). The log and core of a failed round are kept in
# the work folder (build/windows-e2e/e2e/NAME); the loop ends with status 1 when a round failed.
# Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/e2e-lib.sh

count="${1:-200}"
e2eSetUp "${2:-close-loop}"
export WINEDEBUG="${TVN_CLOSE_LOOP_WINEDEBUG:-err+all,+seh,+tid}"
ulimit -c unlimited

e2eStep "the disk imported once, into the folder every round starts from"
e2eStartGame
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eChooseDisk "$window"
e2eKey "$window" alt+F4
e2eWaitExit "$E2E_GAME_PID" 30
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing the launcher ended with exit code $E2E_EXIT_CODE"
template="$E2E_WORK/imported"
mkdir -p "$template"
mv "$E2E_DATA/assets" "$template/"

failed=0
started=$SECONDS
for round in $(seq 1 "$count"); do
  rm -rf "$E2E_DATA"
  mkdir -p "$E2E_DATA"
  cp -r "$template/assets" "$E2E_DATA/"
  roundStart=$SECONDS
  # Started from a working folder of its own, which keeps the core file of a round that ends on
  # a signal.
  roundDir="$E2E_WORK/round"
  rm -rf "$roundDir"
  mkdir -p "$roundDir"
  (cd "$roundDir" && exec wine "$E2E_EXE" --data-dir "$(e2eWindowsPath "$E2E_DATA")") \
    </dev/null >"$roundDir/game.log" 2>&1 &
  game=$!
  _e2eGamePids+=("$game")
  window=$(e2eWaitWindow '^Torvane$')
  e2eWaitSettled
  e2ePlayToPracticeRace "$window"
  e2eHoldKey "$window" Up 1
  e2eKey "$window" alt+F4
  e2eWaitExit "$game" 30
  status=$E2E_EXIT_CODE
  if [ "$status" != 0 ]; then
    failed=$((failed + 1))
    mkdir -p "$E2E_WORK/failed-$round"
    cp -r "$roundDir"/. "$E2E_WORK/failed-$round/"
    e2eScreenshot "$E2E_WORK/failed-$round/screen.png" 2>/dev/null || true
  fi
  e2eStep "round $round: exit code $status in $((SECONDS - roundStart)) s ($failed failed)"
done
e2eStep "$count closes in a race in $((SECONDS - started)) s: $failed did not end with exit code 0"
[ "$failed" = 0 ]
