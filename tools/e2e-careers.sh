#!/usr/bin/env bash
# A career across two runs of the program, under Wine on a virtual screen: a new career created
# at Play, a Practice race driven, the window closed in the race (the career saved before the
# program ends), the program started again on the same folder, the career opened from the
# chooser's "Continue" and raced on. Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

e2eSetUp careers

# A Practice race from the main menu, driven for a while, and the window closed in the race:
# the program must end with exit code 0.
raceAndClose() {
  local window="$1" game="$2"
  e2ePracticeRaceFromMainMenu "$window"
  e2eHoldKey "$window" Up 5
  e2eKey "$window" alt+F4
  e2eWaitExit "$game" 30
  [ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing in the race ended with exit code $E2E_EXIT_CODE"
}

# The career file of the only career folder.
careerFile() {
  local folders
  folders=$(ls "$E2E_DATA/careers" 2>/dev/null | wc -l)
  [ "$folders" = 1 ] || e2eFail "$folders career folders instead of one"
  echo "$E2E_DATA/careers/$(ls "$E2E_DATA/careers")/career.tvn-career"
}

e2eStep "first run: the disk, Play, a new career"
e2eStartGame
game=$E2E_GAME_PID
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eChooseDisk "$window"
e2ePlayToNewCareer "$window"   # the chooser of an empty folder offers a new career
file=$(careerFile)
[ -s "$file" ] || e2eFail "the new career has no file"
first=$(sha256sum <"$file")

e2eStep "a Practice race driven, the window closed in the race"
raceAndClose "$window" "$game"
file=$(careerFile)
[ "$(sha256sum <"$file")" != "$first" ] || e2eFail "the career was not saved after its first file"
[ -s "$file.bak1" ] || e2eFail "the career's older file was not kept as its backup"
closed=$(sha256sum <"$file")

e2eStep "second run: the career opened from the chooser and raced on"
e2eStartGame
game=$E2E_GAME_PID
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eKey "$window" Return   # Play: the game data is ready from the first run
e2eWaitSettled
e2eKey "$window" Return   # one player
e2eWaitSettled
e2eScreenshot "$E2E_WORK/chooser.png"
e2eKey "$window" Return   # the chooser's first item: Continue
e2eWaitSettled
e2eScreenshot "$E2E_WORK/career-main-menu.png"
raceAndClose "$window" "$game"
file=$(careerFile)
[ "$(sha256sum <"$file")" != "$closed" ] || e2eFail "the reopened career was not saved again"

e2eStep "passed"
