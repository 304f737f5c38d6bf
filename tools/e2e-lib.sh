#!/usr/bin/env bash
# Sourced by the end-to-end scripts (tools/e2e-<name>.sh): plays the Windows program of the e2e
# build (tools/e2e-build.sh) as a player would, under Wine on a virtual X screen of its own.
#
#   source tools/e2e-lib.sh
#   e2eSetUp mytest                  # fresh screen, Wine prefix, player-data folder, sound file
#   e2eStartGame                     # torvane.exe on that folder; E2E_GAME_PID is its process
#   window=$(e2eWaitWindow '^Torvane')
#   e2eKey "$window" Return
#   e2eScreenshot "$E2E_WORK/shot.png"
#   e2eKey "$window" alt+F4
#   e2eWaitExit "$E2E_GAME_PID"
#   [ "$E2E_EXIT_CODE" = 0 ] || e2eFail "exit code $E2E_EXIT_CODE"
#
# Scripts run with `set -euo pipefail`, so a helper failing inside $(...) ends the script too.
#
# Everything a script makes stays in E2E_WORK (build/windows-e2e/e2e/<name>) for a look after a
# failure. e2eSetUp installs a trap that stops what the script started (its games, its Wine
# server, its X server) when the script ends, however it ends.

E2E_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
E2E_BUILD="${TVN_E2E_BUILD_DIR:-$E2E_ROOT/build/windows-e2e}"
E2E_EXE="$E2E_BUILD/src/app/torvane.exe"
# TVN_E2E_BUILD_DIR and TVN_E2E_DISK pick another e2e build and its disk (tools/e2e-build.sh).
E2E_DISK="${TVN_E2E_DISK:-$E2E_BUILD/synthetic.adf}"
E2E_CHECK="${TVN_E2E_CHECK:-$E2E_ROOT/build/native/tools/tvn_e2e_check}"

_e2eXPid=""
_e2eGamePids=()

e2eStep() {
  echo "e2e[${E2E_NAME:-?}] $*"
}

# Ends the script with a message; a screenshot of the moment is kept beside the other files.
e2eFail() {
  echo "e2e[${E2E_NAME:-?}] FAILED: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${E2E_WORK:-}" ]; then
    e2eScreenshot "$E2E_WORK/failure.png" 2>/dev/null &&
      echo "e2e[${E2E_NAME:-?}] screen at the failure: $E2E_WORK/failure.png" >&2
  fi
  exit 1
}

# The Windows form (Z:\...) of an absolute Linux path, as the game's dialogs and arguments take
# it.
e2eWindowsPath() {
  local path="$1"
  echo "Z:${path//\//\\}"
}

# A fresh work folder, X screen, Wine prefix and sound capture for the script `name`:
#   E2E_WORK   the work folder          E2E_DATA   the player-data folder (not yet created)
#   E2E_PCM    the sound file the game's sound device writes (ALSA file PCM, raw 48 kHz stereo
#              16-bit; it grows faster than real time, so check what it holds, not how much)
#   E2E_PROBE  the folder of the e2e build's frame probe (e2eHoldFrame)
e2eSetUp() {
  E2E_NAME="$1"
  [ -f "$E2E_EXE" ] || e2eFail "no e2e build: run bash tools/e2e-build.sh ($E2E_EXE missing)"
  E2E_WORK="$E2E_BUILD/e2e/$E2E_NAME"
  rm -rf "$E2E_WORK"
  mkdir -p "$E2E_WORK/home" "$E2E_WORK/probe"
  E2E_DATA="$E2E_WORK/data"
  E2E_PCM="$E2E_WORK/sound.raw"
  E2E_PROBE="$E2E_WORK/probe"
  cat >"$E2E_WORK/home/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "null"
  file "$E2E_PCM"
  format "raw"
}
EOF
  trap _e2eTearDown EXIT
  export HOME="$E2E_WORK/home"
  export WINEPREFIX="$E2E_WORK/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # No PulseAudio server may take the sound away from the ALSA file.
  export PULSE_SERVER="unix:$E2E_WORK/no-pulse-server"
  export TVN_E2E_PROBE_DIR
  TVN_E2E_PROBE_DIR="$(e2eWindowsPath "$E2E_PROBE")"

  # An X server on a display number nobody else uses: Xvfb picks it and writes it to fd 3.
  local displayFile="$E2E_WORK/display"
  # E2E_KEY_REPEAT=0 before e2eSetUp: the X server repeats no held key (see e2eDriveRaceTicks).
  local repeat=()
  [ "${E2E_KEY_REPEAT:-1}" = 0 ] && repeat=(-r)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp "${repeat[@]}" 3>"$displayFile" \
    >"$E2E_WORK/xvfb.log" 2>&1 &
  _e2eXPid=$!
  local waited=0
  while [ ! -s "$displayFile" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt 100 ] || e2eFail "Xvfb did not start (see $E2E_WORK/xvfb.log)"
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$displayFile")"

  # One Wine server for the whole script, and the prefix made before the first game starts.
  mkdir -p "$WINEPREFIX"
  wineserver -p 2>/dev/null || true
  wine wineboot --init >"$E2E_WORK/wineboot.log" 2>&1 || true
  e2eStep "screen $DISPLAY, prefix $WINEPREFIX"
}

_e2eTearDown() {
  local pid
  for pid in "${_e2eGamePids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wineserver -k 2>/dev/null || true
  if [ -n "$_e2eXPid" ]; then
    kill "$_e2eXPid" 2>/dev/null || true
    wait "$_e2eXPid" 2>/dev/null || true
  fi
}

# Starts the game on E2E_DATA with extra arguments; E2E_GAME_PID is its process (wait for it
# with e2eWaitExit). Environment variables put before the call reach the game, e.g.
#   TVN_E2E_FAIL_PAINT=1 e2eStartGame   (or TVN_E2E_FAIL_STEP=1: the first frame step fails)
e2eStartGame() {
  local log="$E2E_WORK/game-${#_e2eGamePids[@]}.log"
  wine "$E2E_EXE" --data-dir "$(e2eWindowsPath "$E2E_DATA")" "$@" </dev/null >"$log" 2>&1 &
  E2E_GAME_PID=$!
  _e2eGamePids+=("$E2E_GAME_PID")
}

# The id of the first visible window whose title matches the regular expression, once there is
# one; fails after `timeout` seconds (default 30).
e2eWaitWindow() {
  local pattern="$1" timeout="${2:-30}" id
  local deadline=$((SECONDS + timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  e2eFail "no window titled /$pattern/ within ${timeout}s"
}

# True when a visible window's title matches the regular expression.
e2eHasWindow() {
  [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)" ]
}

# Waits until no visible window's title matches; fails after `timeout` seconds (default 30).
e2eWaitNoWindow() {
  local pattern="$1" timeout="${2:-30}"
  local deadline=$((SECONDS + timeout))
  while e2eHasWindow "$pattern"; do
    [ "$SECONDS" -lt "$deadline" ] || e2eFail "window /$pattern/ still open after ${timeout}s"
    sleep 0.2
  done
}

# The window's title as the program set it.
e2eWindowTitle() {
  xdotool getwindowname "$1"
}

# The texts inside the visible window titled exactly `title` (a message box's text and its
# buttons), one per line, read by a Windows helper of the e2e build; fails when there is none.
e2eWindowTexts() {
  wine "$E2E_BUILD/src/app/tvn_e2e_window_text.exe" "$1" 2>/dev/null | tr -d '\r' ||
    e2eFail "no window titled \"$1\" to read"
}

# Waits until the window's title matches the regular expression and prints it; fails after
# `timeout` seconds (default 30).
e2eWaitTitle() {
  local window="$1" pattern="$2" timeout="${3:-30}" title=""
  local deadline=$((SECONDS + timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    title=$(xdotool getwindowname "$window" 2>/dev/null || true)
    if [[ "$title" =~ $pattern ]]; then
      echo "$title"
      return 0
    fi
    sleep 0.2
  done
  e2eFail "title of window $window is \"$title\", not /$pattern/, after ${timeout}s"
}

# True when two screen dumps of xwd (xwd -root -silent) hold the same picture. Only the pixels
# count: xwd leaves the padding byte of each colour map entry in its header as it finds it, so
# two dumps of one picture can differ there.
e2eSameScreen() {
  local header colours
  header=$(od -An -tu4 --endian=big -N4 "$1")
  colours=$(od -An -tu4 --endian=big -j76 -N4 "$1")
  cmp -s -i $((header + 12 * colours)) "$1" "$2"
}

# Runs a screen dump (xwd, import) that writes its file. Dumping the root window walks its child
# windows, and one that Wine destroys during the walk (as it does while a window opens) fails the
# whole dump with BadWindow: the dump is taken again, up to three times in all. Any other error
# ends the script as before.
_e2eScreenDump() {
  local errors attempt
  for attempt in 1 2 3; do
    errors=$("$@" 2>&1 >/dev/null) && return 0
    grep -q "BadWindow" <<<"$errors" || break
    sleep 0.2
  done
  echo "$errors" >&2
  return 1
}

# Waits until the screen stops changing (two pictures 0.3 s apart are the same), for pages
# that fade in before they take keys; fails after `timeout` seconds (default 15). With
# E2E_TRACE=1 each settled screen is kept as E2E_WORK/settled-N.png.
_e2eSettledCount=0
e2eWaitSettled() {
  local timeout="${1:-15}"
  local deadline=$((SECONDS + timeout))
  local previous="$E2E_WORK/settled-a.xwd" current="$E2E_WORK/settled-b.xwd"
  _e2eScreenDump xwd -root -silent -out "$previous"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.3
    _e2eScreenDump xwd -root -silent -out "$current"
    if e2eSameScreen "$previous" "$current"; then
      if [ "${E2E_TRACE:-0}" = 1 ]; then
        _e2eSettledCount=$((_e2eSettledCount + 1))
        convert "xwd:$current" "$E2E_WORK/settled-$_e2eSettledCount.png"
      fi
      return 0
    fi
    mv "$current" "$previous"
  done
  e2eFail "the screen kept changing for ${timeout}s"
}

# Runs xdotool for input. A window can go away under it: Wine replaces a window's X window at
# times, and a dialog closes on the key that confirms it, so a BadWindow error can come between
# the search that found a window and the input, or from the focused window as it closes. That is
# not the game's failure: the step is noted and the checks after it tell whether the input
# reached the game. Any other error ends the script as before.
e2eXdo() {
  local errors status=0
  errors=$(xdotool "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 0 ] && return 0
  if grep -q "BadWindow" <<<"$errors"; then
    e2eStep "xdotool $1: a window went away under it (BadWindow)"
    return 0
  fi
  echo "$errors" >&2
  return "$status"
}

# Gives the window the focus.
e2eFocus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || e2eXdo windowfocus "$1"
}

# Keys, as xdotool names them (Return, Down, alt+F4, ...), pressed and released one after the
# other into the window, which gets the focus first; E2E_KEY_DELAY (ms, default 120) between.
e2eKey() {
  local window="$1"
  shift
  e2eFocus "$window"
  e2eXdo key --delay "${E2E_KEY_DELAY:-120}" "$@"
}

# Moves the focus to a window of another program, then brings the game's window back as a player
# does, by a click into it: without a window manager Wine activates the window on the click
# itself, so the mouse button is down as it comes back.
e2eClickBack() {
  local window="$1" logo
  xlogo -geometry 60x60+1200+700 &
  logo=$!
  e2eFocus "$(e2eWaitWindow '^xlogo$' 10)"
  sleep 1
  e2eXdo mousemove --window "$window" 20 20 mousedown 1
  sleep 0.3
  e2eXdo mouseup 1
  kill "$logo" 2>/dev/null || true
  wait "$logo" 2>/dev/null || true
  sleep 0.5
}

# Holds a key in the window for `seconds`.
e2eHoldKey() {
  local window="$1" key="$2" seconds="$3"
  e2eFocus "$window"
  e2eXdo keydown "$key"
  sleep "$seconds"
  e2eXdo keyup "$key"
}

# Types a text into the window (for dialogs and name entry).
e2eType() {
  local window="$1" text="$2"
  e2eFocus "$window"
  e2eXdo type --delay "${E2E_KEY_DELAY:-120}" "$text"
}

# The whole X screen as a PNG file.
e2eScreenshot() {
  _e2eScreenDump import -window root "$1"
}

# Waits for the game process to end and sets E2E_EXIT_CODE to its exit code; after `timeout`
# seconds (default 30) it is killed and the code is 124. Call it in the script's own shell (not
# inside $(...)): only that shell can collect its child's code.
e2eWaitExit() {
  local pid="$1" timeout="${2:-30}"
  local deadline=$((SECONDS + timeout))
  E2E_EXIT_CODE=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      E2E_EXIT_CODE=124
      return 0
    fi
    sleep 0.1
  done
  wait "$pid" 2>/dev/null || E2E_EXIT_CODE=$?
}

# Bytes the sound device has received so far.
e2ePcmBytes() {
  if [ -f "$E2E_PCM" ]; then
    stat -c %s "$E2E_PCM"
  else
    echo 0
  fi
}

# "bytes B peak P nonzero N" for the sound received so far (16-bit samples, both channels):
# B the bytes received, P and N over the bytes from `from` (default 0, e.g. an earlier
# e2ePcmBytes) on.
e2ePcmSummary() {
  "$E2E_CHECK" pcm "$E2E_PCM" "${1:-0}"
}

# Freezes the game's picture for a comparison (e2e build only): the game stops stepping, keeps
# painting that frame, and writes the canvas it shows as E2E_PROBE/canvas.png and where it
# draws it on the screen as E2E_PROBE/frame.txt ("placed X Y W H drawn X Y W H canvas W").
# e2eReleaseFrame lets the game go on.
e2eHoldFrame() {
  local timeout="${1:-10}"
  rm -f "$E2E_PROBE/frame.txt" "$E2E_PROBE/canvas.png"
  : >"$E2E_PROBE/hold"
  local deadline=$((SECONDS + timeout))
  while [ ! -s "$E2E_PROBE/frame.txt" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2eFail "the game did not hold a frame within ${timeout}s"
    sleep 0.1
  done
}

e2eReleaseFrame() {
  rm -f "$E2E_PROBE/hold"
}

# Compares the held frame's canvas with the same frame in a screenshot: prints "differing D of
# N" (canvas pixels whose colour on the screen, sampled at the centre of the pixel's drawn cell,
# is not the canvas colour) and the first difference; `shot` defaults to a new screenshot.
e2eCompareHeldFrame() {
  local shot="${1:-$E2E_WORK/held.png}"
  [ -f "$shot" ] || e2eScreenshot "$shot"
  # shellcheck disable=SC2046
  "$E2E_CHECK" canvas "$E2E_PROBE/canvas.png" "$shot" $(cat "$E2E_PROBE/frame.txt")
}

# Counts the pictures the game presents over `milliseconds` (default 5000; e2e build only) and
# prints the probe's line "presented P distinct D seconds T": P frames presented in T seconds,
# D of them showing a picture that differs from the frame presented before it. With `first` and
# `end`, only the canvas rows first to end - 1 are compared.
e2eCountPictures() {
  local milliseconds="${1:-5000}" rows="${2:+ $2 $3}"
  rm -f "$E2E_PROBE/pictures.txt"
  echo "$milliseconds$rows" >"$E2E_PROBE/count-pictures.tmp"
  mv -f "$E2E_PROBE/count-pictures.tmp" "$E2E_PROBE/count-pictures"
  local timeout=$((milliseconds / 1000 + 15))
  local deadline=$((SECONDS + timeout))
  while [ ! -s "$E2E_PROBE/pictures.txt" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2eFail "the game counted no pictures within ${timeout}s"
    sleep 0.1
  done
  cat "$E2E_PROBE/pictures.txt"
}

# The launcher's Choose ADF with the focus on it (a fresh folder): the system's open-file
# dialog, the synthetic disk's path typed, the dialog gone and the launcher settled.
e2eChooseDisk() {
  local window="$1" dialog
  e2eKey "$window" Return
  dialog=$(e2eWaitWindow '^Choose your original Torvane ADF$')
  e2eType "$dialog" "$(e2eWindowsPath "$E2E_DISK")"
  e2eKey "$dialog" Return
  e2eWaitNoWindow '^Choose your original Torvane ADF$'
  e2eWaitSettled
}

# From the launcher with the game data ready (Play focused) to a new career's main menu: Play,
# one player, the careers chooser's new career named `name` (default ANN), the portraits.
e2ePlayToNewCareer() {
  local window="$1" name="${2:-ANN}"
  e2eKey "$window" Return   # Play
  e2eWaitSettled
  e2eKey "$window" Return   # one player
  e2eWaitSettled
  e2eKey "$window" Return   # the careers chooser: a new career
  e2eWaitSettled
  e2eType "$window" "$name" # the driver's name
  e2eKey "$window" Return
  e2eWaitSettled
  e2eKey "$window" Return   # the drivers' portraits
  e2eWaitSettled
}

# From a career's main menu to a running Practice race on the synthetic game's first track in
# division 4: Practice (the main menu's chosen second row), division 4, the first track and its
# preview. Returns once the title says a race runs.
e2ePracticeRaceFromMainMenu() {
  local window="$1"
  e2eKey "$window" Return   # the main menu's chosen row: Practice
  e2eWaitSettled
  e2eKey "$window" Return   # division 4
  e2eWaitSettled
  e2eKey "$window" Return   # the first track
  e2eWaitSettled
  e2eKey "$window" Return   # the track preview: the race
  e2eWaitTitle "$window" 'Esc / Start Game menu  \|  F10 Settings$' 20 >/dev/null
}

# Starts the game on a fresh folder (any arguments go to e2eStartGame), chooses the disk and
# goes from Play through a new career to a Practice race on the flat track (division 2's first
# track), which stands at its first tick for e2eDriveRaceTicks: E2E_WINDOW is the game's
# window, E2E_PLAN the tests' drive of that track (tvn_e2e_check drive-plan). The divisions
# and the track preview are kept as E2E_WORK/divisions.png and E2E_WORK/preview.png.
e2eStartHeldFlatTrackRace() {
  e2eStartGame "$@"
  E2E_WINDOW=$(e2eWaitWindow '^Torvane$')
  e2eWaitSettled
  e2eChooseDisk "$E2E_WINDOW"
  E2E_PLAN="$E2E_WORK/drive-plan.txt"
  "$E2E_CHECK" drive-plan >"$E2E_PLAN"
  e2eHoldNextRace
  e2ePlayToNewCareer "$E2E_WINDOW"
  e2eKey "$E2E_WINDOW" Return   # the main menu's chosen row: Practice
  e2eWaitSettled
  e2eKey "$E2E_WINDOW" Up       # the divisions, from division 4 to division 2: the flat track's
  e2eWaitSettled
  e2eKey "$E2E_WINDOW" Up
  e2eWaitSettled
  e2eScreenshot "$E2E_WORK/divisions.png"
  e2eKey "$E2E_WINDOW" Return
  e2eWaitSettled
  e2eKey "$E2E_WINDOW" Return   # its first track
  e2eWaitSettled
  e2eScreenshot "$E2E_WORK/preview.png"
  e2eKey "$E2E_WINDOW" Return   # the track preview: the race
  e2eWaitTitle "$E2E_WINDOW" 'Esc / Start Game menu  \|  F10 Settings$' 20 >/dev/null
}

# From the launcher with the game data ready (Play focused) to a running Practice race: a new
# career (e2ePlayToNewCareer), then e2ePracticeRaceFromMainMenu.
e2ePlayToPracticeRace() {
  e2ePlayToNewCareer "$@"
  e2ePracticeRaceFromMainMenu "$1"
}

# Leaves the running race from the game menu (P, then its Leave Race row); returns once the
# menus after the race have settled.
e2eLeaveRace() {
  local window="$1"
  e2eKey "$window" p
  e2eWaitTitle "$window" '  \|  Paused  \|  ' 5 >/dev/null
  e2eKey "$window" Down Down Return   # Leave Race
  e2eWaitTitle "$window" 'P / Start Game menu  \|  F10 Settings' 30 >/dev/null
  e2eWaitSettled 30
}

# The keys of race controls (up 1, down 2, left 4, right 8, fire 16) as xdotool names them.
_e2eRaceKeys=(Up Down Left Right space)
_e2eRaceMask=0

# Releases and presses the race keys so that exactly those of `mask` are down. The game counts
# every control seen down between two ticks, so the releases go first: what is down on the way
# is never more than what stays down.
_e2eSetRaceKeys() {
  local window="$1" mask="$2" bit releases=() presses=()
  for bit in 0 1 2 3 4; do
    local was=$(((_e2eRaceMask >> bit) & 1)) now=$(((mask >> bit) & 1))
    if [ "$was" = 0 ] && [ "$now" = 1 ]; then
      presses+=(keydown "${_e2eRaceKeys[$bit]}")
    elif [ "$was" = 1 ] && [ "$now" = 0 ]; then
      releases+=(keyup "${_e2eRaceKeys[$bit]}")
    fi
  done
  local arguments=("${releases[@]}" "${presses[@]}")
  _e2eRaceMask="$mask"
  [ "${#arguments[@]}" = 0 ] && return 0
  e2eFocus "$window"
  e2eXdo "${arguments[@]}"
}

# Waits until the probe's race.txt reads `line`; fails after `timeout` seconds (default 10).
_e2eWaitRaceLine() {
  local line="$1" timeout="${2:-10}" seen=""
  local deadline=$((SECONDS + timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    seen=""
    [ -f "$E2E_PROBE/race.txt" ] && read -r seen <"$E2E_PROBE/race.txt" 2>/dev/null
    [ "$seen" = "$line" ] && return 0
    sleep 0.005
  done
  e2eFail "the race probe reads \"$seen\", not \"$line\", after ${timeout}s"
}

# Moves the race's lockstep target (e2e build only) in one step, never through an empty file.
_e2eRunTo() {
  echo "$1" >"$E2E_PROBE/run-to.tmp"
  mv -f "$E2E_PROBE/run-to.tmp" "$E2E_PROBE/run-to"
}

# Makes the next race stand at its first tick (e2e build only), for e2eDriveRaceTicks: call it
# before the race starts.
e2eHoldNextRace() {
  _e2eRunTo 0
}

# Makes the running race stand at the tick it has reached (e2e build only) until
# e2eLetRaceRun.
e2eHoldRace() {
  _e2eRunTo 0
}

e2eLetRaceRun() {
  rm -f "$E2E_PROBE/run-to"
}

# Drives the race held by e2eHoldNextRace tick for tick by real keys (e2e build only), for its
# first `ticks` ticks. The plan is runs of "MASK TICKS" on standard input (race controls held
# for that many ticks, as tvn_e2e_check drive-plan prints them). The race stands at each run's
# first tick until the run's keys have reached it, so every tick gets the controls the plan
# gives it however the host's timing falls; then the keys are let go and the race runs on by
# itself. Set up the screen with E2E_KEY_REPEAT=0: a key held through a hold would repeat, and
# the game would count the repeat for the tick after the key's release. E2E_DRIVE_SHOTS="T ..."
# keeps the canvas the race shows after T ticks as E2E_WORK/tick-T.png, to compare a drive
# with the same drive played headless. With `from`, the drive goes on from a race that stands
# at that tick with no key held, having had the plan's controls up to it (e2eHoldRace).
e2eDriveRaceTicks() {
  local window="$1" ticks="$2" from="${3:-0}" target=0 mask count
  _e2eRaceMask=0
  while read -r mask count && [ "$target" -lt "$ticks" ]; do
    local end=$((target + count))
    if [ "$end" -le "$from" ]; then
      target="$end"   # a run the race has had already
      continue
    fi
    [ "$target" -ge "$from" ] || target="$from"
    [ "$end" -le "$ticks" ] || end="$ticks"
    # The race stands at the run's first tick before the keys change.
    _e2eWaitRaceLine "ticks $target controls $_e2eRaceMask held 1" 30
    _e2eSetRaceKeys "$window" "$mask"
    while [ "$target" -lt "$end" ]; do
      _e2eWaitRaceLine "ticks $target controls $mask held 1" 30
      local shot next="$end"
      for shot in ${E2E_DRIVE_SHOTS:-}; do
        if [ "$shot" = "$target" ]; then
          e2eHoldFrame
          cp "$E2E_PROBE/canvas.png" "$E2E_WORK/tick-$target.png"
          e2eReleaseFrame
        fi
        if [ "$shot" -gt "$target" ] && [ "$shot" -lt "$next" ]; then next="$shot"; fi
      done
      target="$next"
      _e2eRunTo "$target"
    done
  done
  _e2eWaitRaceLine "ticks $target controls $_e2eRaceMask held 1" 30
  _e2eSetRaceKeys "$window" 0
  _e2eWaitRaceLine "ticks $target controls 0 held 1"
  rm -f "$E2E_PROBE/run-to"
}
