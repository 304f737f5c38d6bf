#!/usr/bin/env bash
# Checks run_windows_test.sh with stand-ins for a test binary: its output and exit status pass
# through, the entry ends with the binary even while a process the binary started still holds
# the output open (as the desktop process Wine starts for the first program that asks for it
# does), and a binary that prints googletest's summary and then does not end is stopped after
# the grace with a line naming it.
set -uo pipefail
runner="$(dirname "$0")/run_windows_test.sh"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# run NAME GRACE COMMAND...: sets output, status and seconds (whole seconds taken).
run() {
  local start=$SECONDS
  output=$(bash "$runner" "$@" 2>&1)
  status=$?
  seconds=$((SECONDS - start))
}

summary='[==========] 2 tests from 1 test suite ran. (5 ms total)'

run passing 5 bash -c "echo '$summary'; echo '[  PASSED  ] 2 tests.'"
[ "$status" = 0 ] || fail "a passing binary's entry ended with status $status"
grep -qF '[  PASSED  ] 2 tests.' <<<"$output" || fail "the binary's output was not passed on: $output"

run failing 5 bash -c "echo '[  FAILED  ] 1 test'; exit 3"
[ "$status" = 3 ] || fail "a failing binary's status 3 came through as $status"

# The binary ends at once; a process it started keeps its output open for 30 s.
run holder 5 bash -c "sleep 30 & echo '$summary'"
[ "$status" = 0 ] || fail "the entry of a binary whose child holds its output ended with $status"
[ "$seconds" -lt 10 ] || fail "the entry waited $seconds s for the binary's child, not the binary"

# The binary prints its summary and hangs: stopped after the grace of 2 s, naming the entry.
run hanging_tests 2 bash -c "echo '$summary'; exec sleep 60"
[ "$status" = 1 ] || fail "a binary hanging after its result ended the entry with status $status"
[ "$seconds" -lt 15 ] || fail "the hang was stopped after $seconds s, not about 2 s"
grep -q "^hanging_tests: printed its result but its process .* had not ended 2 s later" \
  <<<"$output" || fail "no line naming the hanging binary: $output"

# A binary that ends on a signal before its summary: the status and a line naming it.
run crashing 5 bash -c 'echo "Running main()"; kill -SEGV $$'
[ "$status" = 139 ] || fail "a binary ending on SIGSEGV ended the entry with status $status"
grep -q "^crashing: its process ended with status 139 before printing its result" \
  <<<"$output" || fail "no line naming the crashed binary: $output"

# A binary that takes its time before its summary is not stopped by the grace.
run slow 1 bash -c "sleep 3; echo '$summary'"
[ "$status" = 0 ] || fail "a binary slower than the grace before its result ended with $status"

[ "$failures" = 0 ] && echo "run_windows_test.sh: all checks passed"
exit $((failures != 0))
