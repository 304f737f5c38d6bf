#!/usr/bin/env bash
# Runs one Windows test binary under Wine for ctest and ends when the binary's process ends.
#
# Its output goes to a file that is streamed to ctest, never ctest's own pipe: a Wine system
# process that a test happens to start (the desktop process, started by the first program that
# needs a window) inherits the test's standard error and would hold that pipe, and so the ctest
# entry, open long after the test itself ended.
#
# A binary that has printed googletest's closing summary and whose process still runs
# `grace` seconds later is stopped, and the entry fails with a line naming it: a hang at exit
# fails fast instead of holding the run for the entry's whole time limit. One that ends without
# its summary and with a failing status gets a line with that status.
#
# Arguments: the entry's name, the grace in seconds, then the command (the Wine launcher with
# its environment, the binary, its arguments).
set -uo pipefail
name=$1
grace=$2
shift 2

output=$(mktemp "${TMPDIR:-/tmp}/tvn-windows-test.XXXXXX")
"$@" </dev/null >"$output" 2>&1 &
test=$!
# Wine ends a process on SIGTERM only when the thread the signal reaches is its last one.
stopTest() {
  kill -KILL "$test" 2>/dev/null
  rm -f "$output"
}
trap stopTest EXIT
tail -s 0.2 -n +1 -f --pid="$test" "$output" &
stream=$!

# googletest's closing summary, printed once all cases have run.
summary='^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\.'
printedAt=""
while kill -0 "$test" 2>/dev/null; do
  if [ -z "$printedAt" ] && grep -Eq "$summary" "$output"; then
    printedAt=$SECONDS
  fi
  if [ -n "$printedAt" ] && [ $((SECONDS - printedAt)) -ge "$grace" ]; then
    threads=$(find "/proc/$test/task" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    kill -KILL "$test" 2>/dev/null
    wait "$stream" 2>/dev/null
    echo "$name: printed its result but its process (with $threads threads) had not ended" \
      "${grace} s later; stopped" >&2
    exit 1
  fi
  sleep 0.2
done
wait "$test"
status=$?
wait "$stream" 2>/dev/null
# A crash says nothing of itself under Wine's quiet debug settings: the status tells (128 + the
# signal's number when the process ended on a signal).
if [ "$status" != 0 ] && ! grep -Eq "$summary" "$output"; then
  echo "$name: its process ended with status $status before printing its result" >&2
fi
exit "$status"
