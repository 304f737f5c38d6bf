#!/usr/bin/env bash
# The game menu as a player uses it, under Wine on a virtual screen: opened in a race (the race
# stands still while the picture keeps being painted), the settings page changing the picture
# and the window live and Apply saving them, Resume, the focus going to another window in a race
# (the menu comes up) and in the menus (it does not), a settings file that cannot be written
# (the status line, and the game goes on), and Quit to Desktop (exit code 0, settings kept).
# Needs the e2e build: bash tools/e2e-build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-lib.sh

# A run that failed while the settings file was locked leaves it locked; e2eSetUp removes it.
chattr -i "$E2E_BUILD/e2e/game-menu/data/settings.ini" 2>/dev/null || true
e2eSetUp game-menu

# Wine replaces a read-only file where Windows refuses to, and root writes whatever the modes
# say: the file's folder is made read-only too, and for root the file is made immutable.
# False, with the folder left writable, where the file system cannot make the file immutable
# for root (a container without that right): the save-failure step is then skipped, said aloud.
lockSettings() {
  chmod a-w "$E2E_DATA/settings.ini" "$E2E_DATA"
  if [ "$(id -u)" = 0 ] && ! chattr +i "$E2E_DATA/settings.ini" 2>/dev/null; then
    chmod u+w "$E2E_DATA/settings.ini" "$E2E_DATA"
    return 1
  fi
}

unlockSettings() {
  if [ "$(id -u)" = 0 ]; then
    chattr -i "$E2E_DATA/settings.ini"
  fi
  chmod u+w "$E2E_DATA/settings.ini" "$E2E_DATA"
}

# The window's client size as "W x H".
clientSize() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$WIDTH x $HEIGHT"
}

# Waits until the client size is `size`; fails after 10 s.
waitClientSize() {
  local window="$1" size="$2" deadline=$((SECONDS + 10))
  while [ "$(clientSize "$window")" != "$size" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2eFail "window is $(clientSize "$window"), not $size"
    sleep 0.2
  done
}

# The number of pixels that differ between two screenshots inside `crop` (WxH+X+Y).
differingPixels() {
  local changed
  changed=$(compare -metric AE -crop "$3" "$1" "$2" null: 2>&1 || true)
  echo "${changed%% *}"
}

# Two screenshots `seconds` apart; true when their pixels are the same (the files themselves
# may differ: xwd writes the colour map's unused flag bytes as they come).
screenStandsStill() {
  local seconds="$1"
  xwd -root -silent >"$E2E_WORK/still-a.xwd"
  sleep "$seconds"
  xwd -root -silent >"$E2E_WORK/still-b.xwd"
  e2eSameScreen "$E2E_WORK/still-a.xwd" "$E2E_WORK/still-b.xwd"
}

# Moves the focus to a window of another program and back again.
focusElsewhere() {
  xlogo -geometry 60x60+1200+700 &
  logo=$!
  local other
  other=$(e2eWaitWindow '^xlogo$' 10)
  e2eFocus "$other"
  sleep 1
}

# Without a window manager Wine activates the game again on a click, not on the X focus alone.
focusBack() {
  kill "$logo" 2>/dev/null || true
  wait "$logo" 2>/dev/null || true
  xdotool mousemove --window "$1" 20 20 click 1
  # The menu forgets what was held when the focus went; one frame lets it see nothing held.
  sleep 0.5
}

framesPerSecond() {
  sed -n 's/^Torvane  |  \([0-9.]*\) FPS.*/\1/p' <<<"$(e2eWindowTitle "$1")"
}

e2eStep "the disk, Play, the opening and the menus to a Practice race"
e2eStartGame
game=$E2E_GAME_PID
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eChooseDisk "$window"
e2ePlayToPracticeRace "$window"
e2eHoldKey "$window" Up 2

e2eStep "P in a race: the menu, the race stands still, the picture is still painted"
screenStandsStill 0.5 && e2eFail "the race did not move before the menu"
e2eKey "$window" p
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
sleep 1.2  # a whole second of the paused loop in the title's frame rate
e2eScreenshot "$E2E_WORK/menu.png"
screenStandsStill 1 || e2eFail "the picture changed while the menu was open"
fps=$(framesPerSecond "$window")
awk -v f="$fps" 'BEGIN { exit !(f >= 50) }' || e2eFail "the paused picture was painted at $fps FPS"
e2eStep "paused at $fps FPS: $(e2eWindowTitle "$window")"

e2eStep "the settings page: aspect, sizing and integer scale change the picture and the window"
e2eKey "$window" Down Return
sleep 0.5
e2eScreenshot "$E2E_WORK/settings.png"
[ "$(clientSize "$window")" = "960 x 720" ] || e2eFail "window $(clientSize "$window") at start"
e2eKey "$window" Down Down Down Down Down Down Right Right   # aspect 16:9
sleep 0.5
e2eScreenshot "$E2E_WORK/widescreen.png"
e2eKey "$window" Up Up Up Up Up Right Right                  # sizing Stretch
sleep 0.5
e2eScreenshot "$E2E_WORK/stretch.png"
# Left of the panel: black bands above and below the 853 x 480 picture under Integer sizing,
# the picture itself once it is stretched over the whole window.
strip=$(differingPixels "$E2E_WORK/widescreen.png" "$E2E_WORK/stretch.png" "150x700+10+30")
[ "$strip" -gt 5000 ] 2>/dev/null || e2eFail "stretching changed only $strip pixels left of the panel"
e2eKey "$window" Left Left Down Right Right                  # Integer again, a fixed 2x
waitClientSize "$window" "853 x 480"
e2eStep "window $(clientSize "$window") for 16:9 at 2x; stretching changed $strip pixels"
e2eKey "$window" Down Down Down Down Down Down Down Return   # Apply and back
sleep 0.5
grep -qx 'aspect=widescreen' "$E2E_DATA/settings.ini" || e2eFail "Apply did not save the aspect"
grep -qx 'integer-scale=2' "$E2E_DATA/settings.ini" || e2eFail "Apply did not save the scale"
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null   # back on the game menu

e2eStep "Resume"
e2eKey "$window" Up Return
sleep 0.5
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && sleep 1.2
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && e2eFail "still paused after Resume"
screenStandsStill 0.5 && e2eFail "the race did not go on after Resume"

e2eStep "the focus goes elsewhere in a race: the menu comes up"
focusElsewhere
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
e2eScreenshot "$E2E_WORK/focus-lost.png"
focusBack "$window"
e2eKey "$window" Escape   # back from the game menu resumes
sleep 1.2
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && e2eFail "Esc did not resume"

e2eStep "Leave Race, then the focus goes elsewhere in the menus: no menu"
e2eLeaveRace "$window"
focusElsewhere
sleep 1.2
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && e2eFail "the menu came up in the menus"
focusBack "$window"

e2eStep "F10, a change left with Cancel: the window comes back as it was"
e2eKey "$window" F10
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
e2eKey "$window" Down Down Down Down Down Down Right   # 32:9 fits the screen only at 1x
waitClientSize "$window" "853 x 240"
e2eKey "$window" Escape
waitClientSize "$window" "853 x 480"
sleep 1.2
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && e2eFail "Cancel of a page opened by F10 kept the menu"
grep -qx 'aspect=widescreen' "$E2E_DATA/settings.ini" || e2eFail "Cancel changed the saved aspect"

e2eStep "a settings file that cannot be written: the status line, and the game goes on"
if ! lockSettings; then
  e2eStep "SKIPPED: settings.ini cannot be made unwritable for root on this file system"
else
before=$(cat "$E2E_DATA/settings.ini")
e2eKey "$window" F10
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
e2eKey "$window" Down Down Down Right   # smoothing on
e2eKey "$window" Down Down Down Down Down Down Return   # Apply and back
title=$(e2eWaitTitle "$window" '  \|  Settings not saved' 5)
e2eStep "title: $title"
[[ "$title" == *Paused* ]] || e2eFail "the settings page closed after a failed save"
sleep 0.3
e2eScreenshot "$E2E_WORK/not-saved.png"
[ "$(cat "$E2E_DATA/settings.ini")" = "$before" ] || e2eFail "the read-only file changed"
e2eKey "$window" Escape   # Cancel: the page opened by F10 closes the menu
sleep 1.2
[[ "$(e2eWindowTitle "$window")" == *Paused* ]] && e2eFail "Cancel did not close the page"
kill -0 "$game" 2>/dev/null || e2eFail "the game ended over the settings file"
unlockSettings
fi

e2eStep "Quit to Desktop: exit code 0, the applied settings kept"
e2eKey "$window" p
e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
e2eKey "$window" Up Return   # Quit to Desktop
sleep 0.3
e2eScreenshot "$E2E_WORK/quit.png"
e2eKey "$window" Down Return   # confirmed
e2eWaitExit "$game" 30
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "Quit to Desktop ended with exit code $E2E_EXIT_CODE"
grep -qx 'aspect=widescreen' "$E2E_DATA/settings.ini" || e2eFail "settings.ini lost the aspect"
grep -qx 'interpolate=0' "$E2E_DATA/settings.ini" || e2eFail "the unsaved smoothing was saved"

e2eStep "passed"
