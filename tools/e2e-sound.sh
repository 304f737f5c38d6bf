#!/usr/bin/env bash
# The race's sound all the way through, on a disk whose race start sound is on the engine note's
# channel 0: from the launcher on a fresh folder, the disk chosen, Play, a new career and the
# menus to a Practice race, then ten seconds of driving. The sound device must receive the
# engine note in every whole second after the first one, not the start burst alone.
# Builds (or brings up to date) the variants' e2e build that the championship script uses too
# (tools/e2e-build.sh, e2eBuildVariants); the disk is the first of its seeds whose description
# says its start sound is on channel 0.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/e2e-build.sh
read -r -a seeds <<<"${TVN_E2E_CHAMPIONSHIP_SEEDS:-1 2}"
TVN_E2E_BUILD_DIR=$(e2eBuildVariants "${seeds[@]}")
export TVN_E2E_BUILD_DIR
TVN_E2E_DISK=""
for seed in "${seeds[@]}"; do
  if grep -q 'start sound on channel 0,' "$TVN_E2E_BUILD_DIR/variant-$seed.txt"; then
    TVN_E2E_DISK="$TVN_E2E_BUILD_DIR/variant-$seed.adf"
    break
  fi
done
[ -n "$TVN_E2E_DISK" ] || {
  echo "none of the payload variants ${seeds[*]} has its start sound on channel 0" >&2
  exit 1
}
export TVN_E2E_DISK
source tools/e2e-lib.sh

e2eSetUp sound

e2eStep "launcher, the channel-0 disk, Play and the menus to a Practice race"
e2eStartGame
window=$(e2eWaitWindow '^Torvane$')
e2eWaitSettled
e2eChooseDisk "$window"
e2ePlayToPracticeRace "$window"

e2eStep "ten seconds of driving"
before=$(e2ePcmBytes)
e2eHoldKey "$window" Up 10
read -r _ bytes _ peak _ nonzero <<<"$(e2ePcmSummary "$before")"
e2eStep "sound while driving: bytes $before to $bytes, peak $peak, $nonzero non-zero samples"
[ "$peak" -gt 64 ] || e2eFail "the race was silent (peak $peak)"

# The first second holds the start sound; every later whole second must hold the engine.
seconds=$("$E2E_CHECK" pcm-seconds "$E2E_PCM" "$before")
e2eStep "peak of each second: $(tr '\n' ' ' <<<"$seconds")"
count=0
while read -r second secondPeak; do
  [ "$second" = 0 ] && continue
  count=$((count + 1))
  [ "$secondPeak" -gt 64 ] || e2eFail "second $second after the start was silent (peak $secondPeak)"
done <<<"$seconds"
[ "$count" -ge 5 ] || e2eFail "only $count whole seconds of sound after the first"

e2eStep "close the window"
e2eKey "$window" alt+F4
e2eWaitExit "$E2E_GAME_PID" 20
[ "$E2E_EXIT_CODE" = 0 ] || e2eFail "closing ended with exit code $E2E_EXIT_CODE"

e2eStep "passed"
