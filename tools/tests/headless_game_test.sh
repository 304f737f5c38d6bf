#!/usr/bin/env bash
# The headless driver plays the built-in Practice script on the synthetic game data: its race
# pictures are the reviewed goldens, its WAV file holds the whole game time as 48,000 Hz 16-bit
# stereo, silent before the race and not silent during it; mistakes in its arguments and scripts
# are refused with their line.
set -uo pipefail
tool=$1
goldens=$2
source "$(dirname "$0")/tool_checks.sh"

# u32 / u16 little-endian at an offset of a file.
u32() { od -An -v -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
u16() { od -An -v -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }
tag() { dd if="$1" bs=1 skip="$2" count=4 2>/dev/null; }

if ! "$tool" --synthetic --play practice --out "$work/p" --wav "$work/p/game.wav" >"$work/p.log" 2>&1; then
  fail "the practice script:"; cat "$work/p.log"
fi
same_png "$work/p/race_start.png" "$goldens/headless_practice_race_start.png"
same_png "$work/p/finish.png" "$goldens/headless_practice_finish.png"
for shot in main_menu preview back_in_menus; do
  [ -s "$work/p/$shot.png" ] || fail "$shot.png was not written"
done

wav=$work/p/game.wav
frames=$(sed -n 's/^\([0-9]*\) frames at 60 Hz.*/\1/p' "$work/p.log")
if [ -z "$frames" ] || [ ! -f "$wav" ]; then
  fail "no frame count or no WAV file"; cat "$work/p.log"
else
  # 60 host frames a second after the first one's elapsed time of 0: 800 sound frames each.
  data=$(( (frames - 1) * 800 * 4 ))
  size=$(stat -c %s "$wav")
  [ "$(tag "$wav" 0)" = RIFF ] && [ "$(tag "$wav" 8)" = WAVE ] && [ "$(tag "$wav" 12)" = "fmt " ] &&
    [ "$(tag "$wav" 36)" = data ] || fail "the WAV file's chunk tags"
  [ "$(u32 "$wav" 16)" = 16 ] && [ "$(u16 "$wav" 20)" = 1 ] && [ "$(u16 "$wav" 22)" = 2 ] &&
    [ "$(u32 "$wav" 24)" = 48000 ] && [ "$(u32 "$wav" 28)" = 192000 ] &&
    [ "$(u16 "$wav" 32)" = 4 ] && [ "$(u16 "$wav" 34)" = 16 ] ||
    fail "the WAV format is not 48,000 Hz 16-bit stereo PCM"
  [ "$(u32 "$wav" 40)" = "$data" ] && [ "$size" = $((44 + data)) ] && [ "$(u32 "$wav" 4)" = $((36 + data)) ] ||
    fail "the WAV file holds $(u32 "$wav" 40) bytes of sound in $size, not $data for $frames frames"
  # The menus before the race are silent (the first four seconds); the race is not.
  if od -An -v -td2 -j 44 -N $((4 * 48000 * 4)) "$wav" | awk '{for (i = 1; i <= NF; i++) if ($i != 0) found = 1} END {exit !found}'; then
    fail "sound before the race"
  fi
  if ! od -An -v -td2 -j 44 "$wav" | awk '{for (i = 1; i <= NF; i++) if ($i != 0) found = 1} END {exit !found}'; then
    fail "the race is silent"
  fi
fi

# A payload variant over a data folder, as the window plays it: the game menu's pause and
# settings, then a quit with nothing unsaved lets the window close before the script's end.
printf '%s\n' "start opening" "wait 1" "pause 1" "timing enhanced" "navigation responsive" \
  "press fire" "quit" "wait 1" >"$work/quit.txt"
if ! "$tool" --variant 1 --data "$work/data" --script "$work/quit.txt" >"$work/quit.log" 2>&1 ||
  ! grep -q "^line 8: the session let the window close" "$work/quit.log"; then
  fail "the quit script:"; cat "$work/quit.log"
fi

refused() {  # refused STATUS PATTERN ARGUMENTS...
  local expected=$1 pattern=$2
  shift 2
  local output status
  output=$("$tool" --out "$work/refused" "$@" 2>&1)
  status=$?
  if [ $status -ne "$expected" ] || ! grep -q -- "$pattern" <<<"$output"; then
    fail "\"$*\" was not refused with \"$pattern\" (status $status): $output"
  fi
}
script() { printf '%s\n' "$@" >"$work/script.txt"; echo "$work/script.txt"; }

# A key put down stays down while other input acts, until it is let up: confirming the
# competition's round page with F1 held gives up the season (phase 9, the page after the season
# steps), while F1 typed once before the press is up again and the round's preview follows
# (phase 3).
round_page() { script "start menus" "wait 1" "press down" "wait 1" "press fire" "wait 3" "$@" "wait 1"; }
for case in "9|key f1 down|press fire 0.3|key f1 up" "3|key f1|press fire 0.3|wait 0.1"; do
  IFS='|' read -r phase first press last <<<"$case"
  "$tool" --synthetic --out "$work/f1" --trace --script "$(round_page "$first" "$press" "$last")" \
    >"$work/f1.log" 2>&1
  grep -q "^line 10: frame [0-9]*, phase $phase," "$work/f1.log" ||
    fail "after \"$first\" and fire on the round page the phase is not $phase: $(tail -3 "$work/f1.log")"
done
refused 2 "give either --synthetic or --assets" --play practice
refused 2 "no built-in script \"laps\"" --synthetic --play laps
refused 2 "not a payload seed: \"one\"" --variant one --play practice
refused 2 "script line 1: timing is original or enhanced, not \"fast\"" --synthetic --script "$(script "timing fast")"
refused 2 "unknown view \"square\"" --synthetic --play practice --view square
refused 2 "cannot read $work: not a file" --synthetic --script "$work"
refused 2 "cannot read $work/none.txt: not a file" --synthetic --script "$work/none.txt"
refused 2 "--script needs a value" --synthetic --script
refused 2 "script line 2: unknown command \"jump\"" --synthetic --script "$(script "wait 1" "jump")"
refused 2 "script line 1: not a menu button: \"middle\"" --synthetic --script "$(script "press fire+middle")"
refused 2 "script line 3: not a time in seconds: \"-1\"" --synthetic --script "$(script "" "# x" "wait -1")"
refused 2 "script line 2: start must be the first command" --synthetic --script "$(script "wait 1" "start menus")"
refused 1 "line 2: still waiting after" --synthetic --script "$(script "wait 0.1" "until race 0.5")"
refused 1 "line 1: no race to drive" --synthetic --script "$(script "drive-laps")"
# The fixed drive is refused on a race it was not timed for (here the track after the flat one
# in its division), rather than played until its controls run out as if the race could not end.
other_race=$(script "start menus" "wait 1" "press fire" "wait 1.5" "press 2" "wait 1" "press fire" \
  "wait 1.5" "press down" "wait 1" "press fire" "wait 1.5" "press fire" "until race 20" "drive-laps")
refused 1 "line 15: drive-laps drives the flat track's Normal league race with no opponent" \
  --synthetic --script "$other_race"
# A trace ends with the command that failed and its frame, not as a script played through.
"$tool" --synthetic --out "$work/other" --trace --script "$other_race" >"$work/other.log" 2>/dev/null
tail -2 "$work/other.log" | grep -q "^line 15: drive-laps drives .*, not this one (frame [0-9]*)$" ||
  fail "the trace does not end with the failed command: $(tail -2 "$work/other.log")"
refused 1 "line 2: no race to drive" --synthetic --script "$(script "wait 0.1" "drive-auto")"
refused 2 "script line 1: wrong number of values for drive-auto" --synthetic \
  --script "$(script "drive-auto plain 3")"
refused 2 'script line 1: not a driving style: "3"' --synthetic --script "$(script "drive-auto 3")"
refused 2 "script line 1: a key goes down or up, not \"left\"" --synthetic --script "$(script "key f1 left")"
refused 2 "script line 1: storage is refuse, accept, damage or ruin, not \"full\"" --synthetic --script "$(script "storage full")"
refused 1 "line 1: no data folder whose storage could refuse writes" --synthetic --script "$(script "storage refuse")"
# Careers begin at the opening's mode chooser: a data folder with a start at the menus, asked by
# --start, by the script or by neither, is refused before the session or the folder is made.
menus="--data needs the session to start in the opening"
refused 2 "$menus" --synthetic --data "$work/menus-data" --start menus --script "$(script "wait 0.1")"
refused 2 "$menus" --variant 1 --data "$work/menus-data" --script "$(script "start menus" "wait 0.1")"
refused 2 "$menus" --synthetic --data "$work/menus-data" --play practice
refused 2 "usage: tvn_headless_game" --synthetic --data "$work/menus-data" --play practice
[ ! -e "$work/menus-data" ] || fail "a refused start at the menus made its data folder"

[ $failures -eq 0 ] && echo "headless game tool: all checks passed"
exit $((failures != 0))
