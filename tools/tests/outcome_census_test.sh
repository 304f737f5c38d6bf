#!/usr/bin/env bash
# The explorer's outcome census on a budget of its own: one run of every payload variant (four
# of them season runs whose season or championship is given up at once, so that its end, the
# save and the load follow within seconds, and then the next one's races are driven to their
# end) must show every outcome the list names for the variants it names. A list naming an
# outcome the census does not count is refused; an outcome a listed variant did not show fails
# the run.
set -uo pipefail
explorer=$1
known=$2
routes=$3
seasons=$4
census=$5
source "$(dirname "$0")/tool_checks.sh"

if ! "$explorer" --runs 1 --variants all --seasons "$seasons" --season-seconds 500 \
  --run-seconds 90 --routes "$routes" --route-seconds 90 --jobs 2 --known-file "$known" \
  --reduce-seconds 30 --census "$census" --work "$work/census" >"$work/census.log" 2>&1; then
  fail "the census runs:"; cat "$work/census.log"
fi
grep -q "^explored 9 runs" "$work/census.log" || fail "not nine runs: $(tail -5 "$work/census.log")"
grep -q "^outcome census" "$work/census.log" || fail "no census table: $(tail -20 "$work/census.log")"
[ "$(grep -c "^  outcomes: " "$work/census.log")" = 9 ] || fail "not an outcomes line for every run"

# An outcome the runs cannot show (the car wrecked in a run of two seconds) fails the census
# with its name and variant; a name the census does not know is refused with its line.
printf '# a short run\nwreck: 0\n' >"$work/wreck.txt"
output=$("$explorer" --runs 1 --run-seconds 2 --variants 0 --census "$work/wreck.txt" \
  --work "$work/wreck" 2>&1)
status=$?
[ $status -eq 1 ] && grep -q "^OUTCOME MISSING: wreck on variant 0" <<<"$output" ||
  fail "a missing outcome did not fail the census (status $status): $output"
printf 'races: all\nflying: 1,2\n' >"$work/unknown.txt"
output=$("$explorer" --runs 1 --variants 0 --census "$work/unknown.txt" 2>&1)
status=$?
[ $status -eq 2 ] && grep -q "unknown.txt line 2: " <<<"$output" ||
  fail "an unknown outcome was not refused with its line (status $status): $output"

[ $failures -eq 0 ] && echo "outcome census: all checks passed"
exit $((failures != 0))
