#!/usr/bin/env bash
# Which functions of the race (src/race), the live race (src/live), the session's state
# (src/session) and the game session (src/game_session) the whole game's play reaches: builds
# the explorer with clang's source coverage, plays it for the minutes given (every route once,
# then half of its runs exploring and taking routes, half playing whole seasons and championships
# straight through), and prints the line coverage of each folder and every function of them that
# never ran. A function that is not reached on purpose is listed in tools/coverage_unreached.txt
# with its reason; the report names the unreached functions missing from that list and the listed
# ones that did run. Run by hand (not in CI):
#   bash tools/coverage-report.sh [MINUTES [JOBS]]     (10 minutes, 2 jobs)
# The build is build/coverage; the report and the explorer's log are in build/coverage/report/.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
jobs=${2:-2}
build=build/coverage
out=$build/report
folders=(src/race src/live src/session src/game_session)
reviewed=tools/coverage_unreached.txt

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" -DTVN_BUILD_TESTS=OFF -DTVN_BUILD_BENCH=ON \
  -DTVN_BUILD_TOOLS=ON -DTVN_LIBRARIES_ON_DEMAND=ON >/dev/null
nice -n 10 cmake --build "$build" --target tvn_game_explorer -j"$jobs" >/dev/null
explorer=$build/tools/tvn_game_explorer

rm -rf "$out"
mkdir -p "$out/raw"
echo "coverage: playing the explorer for $minutes minutes, $jobs runs at a time"
status=0
# Every route is played once first: at one run in three, a few minutes would leave most of them
# out, and with them the pages only they reach.
play=(--minutes "$minutes" --jobs "$jobs" --routes tools/explorer_routes --routes-first
  --known-file tools/explorer_known_faults.txt --reduce-seconds 30)
# An explorer older than the season mode explores only.
if [ -d tools/explorer_seasons ]; then play+=(--seasons tools/explorer_seasons); fi
LLVM_PROFILE_FILE="$PWD/$out/raw/explorer-%p.profraw" "$explorer" "${play[@]}" \
  >"$out/explorer.log" 2>&1 || status=$?
[ "$status" = 0 ] || echo "coverage: the explorer found a new fault (status $status); see $out/explorer.log"
llvm-profdata merge -sparse "$out"/raw/*.profraw -o "$out/explorer.profdata"

# The counts as LCOV records (a file's lines with code and those run, its functions and how
# often each ran), the files named as the build saw them (through "..") and the functions by
# their mangled names, "file.cpp:" before those of internal linkage.
llvm-cov export -format=lcov "$explorer" -instr-profile="$out/explorer.profdata" >"$out/explorer.lcov"
lcovOf() {  # the records of the folders' files: "lines FILE FOUND HIT" and "function FILE COUNT NAME"
  awk -v root="$PWD/" -v folders="${folders[*]}" '
    function normal(path,   n, parts, kept, i, k, result) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; continue }
        kept[++k] = parts[i]
      }
      result = ""
      for (i = 1; i <= k; i++) result = result "/" kept[i]
      return result
    }
    BEGIN { count = split(folders, folder, " ") }
    /^SF:/ {
      file = normal(substr($0, 4))
      if (index(file, root) == 1) file = substr(file, length(root) + 1)
      inside = 0
      for (i = 1; i <= count; i++) if (index(file, folder[i] "/") == 1) inside = 1
      next
    }
    !inside { next }
    /^FNDA:/ {
      split(substr($0, 6), field, ",")
      name = field[2]; sub(/^.*:/, "", name)
      print "function", file, field[1], name
    }
    /^LF:/ { found = substr($0, 4) }
    /^LH:/ { print "lines", file, found, substr($0, 4) }' "$out/explorer.lcov"
}
lcovOf >"$out/records.txt"

echo "line coverage by folder:"
for folder in "${folders[@]}"; do
  awk -v folder="$folder/" '
    $1 == "lines" && index($2, folder) == 1 { lines += $3; run += $4 }
    END { printf "  %-18s %6d lines, %6d run: %5.1f %%\n", folder, lines, run,
            lines ? 100 * run / lines : 0 }' "$out/records.txt"
done

# Every function of the folders that never ran, as "file: function" with its name demangled.
awk '$1 == "function" && $3 == 0 { print $2 ": " $4 }' "$out/records.txt" | llvm-cxxfilt |
  sort -u >"$out/unreached.txt"
echo "$(wc -l <"$out/unreached.txt") functions never ran (the list: $out/unreached.txt)"

# The reviewed list: "file: function  # reason" a line; "#" alone starts a comment.
touch "$out/reviewed.txt"
if [ -f "$reviewed" ]; then
  sed -e 's/[[:space:]]*#.*$//' -e '/^[[:space:]]*$/d' "$reviewed" | sort -u >"$out/reviewed.txt"
fi
unlisted=$(comm -23 "$out/unreached.txt" "$out/reviewed.txt")
reached=$(comm -13 "$out/unreached.txt" "$out/reviewed.txt")
if [ -n "$unlisted" ]; then
  echo "never ran and not in $reviewed ($(wc -l <<<"$unlisted")):"
  sed 's/^/  /' <<<"$unlisted"
fi
if [ -n "$reached" ]; then
  echo "in $reviewed but ran ($(wc -l <<<"$reached")):"
  sed 's/^/  /' <<<"$reached"
fi
[ -n "$unlisted$reached" ] || echo "every function that never ran is in $reviewed with its reason"
