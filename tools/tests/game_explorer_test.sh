#!/usr/bin/env bash
# The whole-game explorer with a fixed small budget: short runs over the synthetic disk and two
# generated payloads, one in each data setup, find nothing new and report the pages they
# reached; a goal page is reached and its trace, shortened to the few commands that lead there,
# replays in the headless driver; mistakes in the arguments are refused.
set -uo pipefail
explorer=$1
headless=$2
known=$3
routes=$4
# ctest runs the three parts as entries side by side: "explore" (the explorations and the goal
# runs), "routes" (every route reaches its page) and "routed" (runs that take a route, and the
# refused arguments); no fifth argument runs them all.
part=${5:-all}
runsPart() { [ "$part" = all ] || [ "$part" = "$1" ]; }
case "$part" in all | explore | routes | routed) ;; *) echo "unknown part \"$part\"" >&2; exit 2 ;; esac
source "$(dirname "$0")/tool_checks.sh"

if runsPart explore; then
  # Input seed 1 gives variant 0 a data folder (and mixes its sound), variant 1 one on a disk
  # that may refuse writes and variant 2 none.
  if ! "$explorer" --runs 1 --run-seconds 8 --variants 0,1,2 --known-file "$known" \
    --work "$work/short" >"$work/short.log" 2>&1; then
    fail "the short exploration:"; cat "$work/short.log"
  fi
  grep -q "^explored 3 runs" "$work/short.log" || fail "not three runs: $(tail -5 "$work/short.log")"
  for setup in "0 seed 1 (careers, sound)" "1 seed 1 (refusing disk)" "2 seed 1 (no data folder)"; do
    grep -q "\] variant $setup: " "$work/short.log" || fail "no run of variant $setup"
  done
  grep -q "^  opening: player count menu  " "$work/short.log" ||
    fail "the player count menu is not among the pages reached"
  missing=$(grep "^page kinds not reached: " "$work/short.log")
  [ -n "$missing" ] && ! grep -q "player count menu" <<<"$missing" ||
    fail "no line of the pages not reached, or one that names a page reached: $missing"

  # The same runs three at a time, each job on a data folder of its own, give one report with the
  # same runs and the same pages reached, arrival for arrival.
  if ! "$explorer" --runs 1 --run-seconds 8 --variants 0,1,2 --known-file "$known" --jobs 3 \
    --work "$work/jobs" >"$work/jobs.log" 2>&1; then
    fail "the short exploration in three jobs:"; cat "$work/jobs.log"
  fi
  grep -q "^explored 3 runs" "$work/jobs.log" || fail "not three runs in three jobs: $(tail -5 "$work/jobs.log")"
  pages() { sed -n '/^page kinds reached/,/^page kinds not reached/p' "$1"; }
  [ "$(pages "$work/short.log")" = "$(pages "$work/jobs.log")" ] ||
    fail "three jobs reached other pages than one:"$'\n'"$(diff <(pages "$work/short.log") <(pages "$work/jobs.log"))"
  for setup in "0 seed 1 (careers, sound)" "1 seed 1 (refusing disk)" "2 seed 1 (no data folder)"; do
    grep -q "\] variant $setup: " "$work/jobs.log" || fail "no run of variant $setup in three jobs"
  done

  # From Play, a choice on the player count menu leads to the name entry: the trace is no more
  # than the presses that lead there, after the time the menus wait before they answer.
  "$explorer" --runs 1 --run-seconds 20 --variants 0 --goal "opening: name entry" \
    --work "$work/goal" >"$work/goal.log" 2>&1
  status=$?
  trace=$(ls "$work"/goal/fault-0-1.txt 2>/dev/null)
  if [ $status -ne 0 ] || [ -z "$trace" ]; then
    fail "the goal run (status $status) left no trace:"; cat "$work/goal.log"
  else
    steps=$(grep -v -e '^#' -e '^start opening$' -e '^wait ' "$trace")
    grep -q '^start opening$' "$trace" || fail "the trace does not start in the opening"
    ! grep -qvx -e 'press fire' -e 'press [1-4]' <<<"$steps" && [ "$(wc -l <<<"$steps")" -le 2 ] ||
      fail "the trace is not shortened to the press that leads there:"$'\n'"$(cat "$trace")"
    grep -q "^GOAL: payload seed 0, input seed 1" "$work/goal.log" || fail "no goal line"
    if ! "$headless" --variant 0 --data "$work/replay" --script "$trace" --trace >"$work/replay.log" 2>&1; then
      fail "the trace does not replay:"; cat "$work/replay.log"
    fi
  fi

  # On the disk that may refuse writes (input seed 2 on variant 0), the input makes it refuse and a
  # save then fails: the save-failure page follows at the same frame on every run, and the trace
  # with its storage lines replays in the headless driver.
  "$explorer" --runs 1 --seed 2 --run-seconds 30 --variants 0 --goal "careers: save failure" \
    --reduce-seconds 0 --work "$work/refused" >"$work/refused.log" 2>&1
  trace=$(ls "$work"/refused/fault-0-2.txt 2>/dev/null)
  if ! grep -q "^GOAL: payload seed 0, input seed 2 (refusing disk), frame 976: " "$work/refused.log" ||
    [ -z "$trace" ]; then
    fail "the refusing disk does not lead to the save-failure page at frame 976:"
    cat "$work/refused.log"
  elif ! grep -q '^storage refuse$' "$trace"; then
    fail "the trace to the save-failure page has no storage line:"$'\n'"$(cat "$trace")"
  elif ! "$headless" --variant 0 --data "$work/refused-replay" --script "$trace" \
    >"$work/refused-replay.log" 2>&1; then
    fail "the trace to the save-failure page does not replay:"; cat "$work/refused-replay.log"
  fi

  # Payload 4, input seed 10: a refusing disk from the second line, then the game is closed. The
  # writes the start begins land before the disk refuses, not as their thread happens to reach
  # them: without that, runs side by side played 72 frames or 144, and a second run could differ
  # from the first. Six at once play the same frames and find nothing.
  for i in 1 2 3 4 5 6; do
    "$explorer" --runs 1 --run-seconds 30 --variants 4 --seed 10 --known-file "$known" \
      --reduce-seconds 5 --work "$work/refusing-$i" >"$work/refusing-$i.log" 2>&1 &
  done
  wait
  outcomes=$(sed -n 's/^\[ *[0-9.]* s\] \(variant 4 seed 10 .*\); 1 runs.*/\1/p' "$work"/refusing-*.log | sort | uniq -c)
  [ "$(wc -l <<<"$outcomes")" = 1 ] && grep -q "^ *6 " <<<"$outcomes" ||
    fail "six runs of payload 4, input seed 10 played differently:"$'\n'"$outcomes"
  grep -l "^FAULT" "$work"/refusing-*.log >/dev/null &&
    fail "a run of payload 4, input seed 10 found a fault:"$'\n'"$(grep -h -A3 "^FAULT" "$work"/refusing-*.log)"
fi

# Every route that ends on its page reaches it on the synthetic disk (those played straight on
# through a whole season take too long here); a run that takes a route says so and explores on
# from where it ends.
mkdir -p "$work/short-routes"
for route in "$routes"/*.txt; do
  grep -q '^# then: straight' "$route" || cp "$route" "$work/short-routes/"
done
if runsPart routes; then
  if ! "$explorer" --routes "$work/short-routes" --check-routes --variants 0 --work "$work/routes" \
    >"$work/routes.log" 2>&1; then
    fail "a route does not reach its page:"; cat "$work/routes.log"
  fi
  grep -q "^route local_standings, variant 0: reaches \"interstitial: local standings\"" \
    "$work/routes.log" || fail "the local standings route is not played: $(cat "$work/routes.log")"
fi

if runsPart routed; then
  "$explorer" --runs 3 --run-seconds 10 --route-seconds 60 --variants 0 --routes "$work/short-routes" \
    --known-file "$known" \
    --work "$work/routed" >"$work/routed.log" 2>&1 || { fail "the routed runs:"; cat "$work/routed.log"; }
  grep -q "\] variant 0 seed 3 (careers, route career_creation_failed): " "$work/routed.log" ||
    fail "the third run does not take the route: $(grep '\] variant' "$work/routed.log")"
  grep -q "^  careers: creation failed  " "$work/routed.log" ||
    fail "the route's page is not among the pages reached"

  # A route run takes, of the routes serving its variant, the one taken least often, and with
  # three variants the route runs move on by one each round (round 0: run 2, variant 2; round 1:
  # run 4, variant 1), so a route that serves variant 1 alone is taken in the second round.
  mkdir -p "$work/turn-routes"
  cp "$routes/career_creation_failed.txt" "$work/turn-routes/a_everywhere.txt"
  sed 's/^# variants: all$/# variants: 1/' "$routes/career_creation_failed.txt" \
    >"$work/turn-routes/b_variant_1.txt"
  # The runs over these routes, logged in NAME.log, and the runs ("VARIANT seed SEED (careers,
  # route ROUTE") that must be among them.
  routeRuns() {  # routeRuns NAME WHAT EXPLORER-ARGUMENTS...
    local name=$1 what=$2
    shift 2
    "$explorer" "$@" --run-seconds 5 --route-seconds 10 --variants 0,1,2 \
      --routes "$work/turn-routes" --known-file "$known" --work "$work/$name" \
      >"$work/$name.log" 2>&1 || { fail "$what:"; cat "$work/$name.log"; }
  }
  tookRoutes() {  # tookRoutes NAME RUN...
    local name=$1 taken
    shift
    for taken in "$@"; do
      grep -q "\] variant $taken[,)]" "$work/$name.log" ||
        fail "no run of variant $taken: $(grep '\] variant' "$work/$name.log")"
    done
  }
  routeRuns turn "the runs taking routes in turn" --runs 2
  tookRoutes turn "2 seed 1 (careers, route a_everywhere" "1 seed 2 (careers, route b_variant_1"
  [ "$(grep -c ', route ' "$work/turn.log")" = 2 ] ||
    fail "not two runs taking a route: $(grep '\] variant' "$work/turn.log")"

  # With --routes-first every route is taken once before the other runs of a variant it serves:
  # the first run takes the route for every variant and the second the one for variant 1, where
  # without it both would explore.
  routeRuns first "the runs taking every route first" --runs 1 --routes-first
  tookRoutes first "0 seed 1 (careers, route a_everywhere" "1 seed 1 (careers, route b_variant_1"

  # Each variant takes the season starts that serve it in turn. Counted over all variants alone,
  # with two variants and two starts the turn kept step with the variants': variant 1 played the
  # first start and variant 0 the second, run after run.
  mkdir -p "$work/turn-seasons"
  cp "$routes/career_creation_failed.txt" "$work/turn-seasons/a_start.txt"
  cp "$routes/career_creation_failed.txt" "$work/turn-seasons/b_start.txt"
  "$explorer" --runs 4 --run-seconds 3 --season-seconds 3 --variants 0,1 \
    --seasons "$work/turn-seasons" --known-file "$known" --work "$work/seasons" \
    >"$work/seasons.log" 2>&1 || { fail "the season runs in turn:"; cat "$work/seasons.log"; }
  for variant in 0 1; do
    for start in a_start b_start; do
      grep -q "\] variant $variant seed [0-9]* ([^)]*season $start" "$work/seasons.log" ||
        fail "variant $variant never played $start: $(grep '\] variant' "$work/seasons.log")"
    done
  done

  # A route that is not one is refused with the file and the line.
  mkdir -p "$work/bad-routes"
  printf '# reaches: menu: main menu\n# data: careers\n# variants: all\nfly away\n' \
    >"$work/bad-routes/broken.txt"
  output=$("$explorer" --routes "$work/bad-routes" --check-routes 2>&1)
  status=$?
  [ $status -eq 1 ] && grep -q "broken.txt line 4: " <<<"$output" ||
    fail "a route with a bad line was not refused with its place (status $status): $output"

  refused() {  # refused PATTERN ARGUMENTS...
    local pattern=$1
    shift
    local output status
    output=$("$explorer" "$@" 2>&1)
    status=$?
    if [ $status -ne 2 ] || ! grep -q -- "$pattern" <<<"$output"; then
      fail "\"$*\" was not refused with \"$pattern\" (status $status): $output"
    fi
  }
  refused "unknown argument --fast" --fast
  refused "not a number of minutes: \"soon\"" --minutes soon
  refused "cannot read $work/none" --known-file "$work/none"
  refused "--check-routes needs --routes" --check-routes
  refused "--routes-first needs --routes" --routes-first
  refused "not a number of jobs: \"0\"" --jobs 0
fi

[ $failures -eq 0 ] && echo "game explorer: all checks passed"
exit $((failures != 0))
