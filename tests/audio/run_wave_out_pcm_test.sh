#!/usr/bin/env bash
# Runs the waveOut test binary under Wine with the default ALSA device pointed at a file, so
# that the test can read back what it played. ALSA reads ~/.asoundrc when the device opens,
# so the Wine process gets a HOME of its own; the Wine prefix is named explicitly because it
# would otherwise be looked for in that HOME.
# It runs through run_windows_test.sh, which ends the entry when the binary's process ends.
# Arguments: the test executable, the Wine prefix, the grace in seconds for its end after its
# result.
set -euo pipefail
exe=$1
prefix=$2
grace=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tvn-wave-out.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$prefix"
prefix=$(cd "$prefix" && pwd)
cat >"$work/home/.asoundrc" <<ALSA
pcm.!default {
  type file
  slave.pcm "null"
  file "$work/out.raw"
  format "raw"
}
ALSA

# No PulseAudio server may take the sound away from ALSA.
status=0
bash "$(dirname "$0")/../run_windows_test.sh" tvn_audio_wave_out_tests "$grace" \
  env HOME="$work/home" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  PULSE_SERVER="unix:$work/no-pulse-server" TVN_WAVE_OUT_PCM_FILE="Z:$work/out.raw" \
  wine "$exe" || status=$?
exit "$status"
