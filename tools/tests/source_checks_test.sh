#!/usr/bin/env bash
# The source checks themselves: each must pass on a clean planted tree and fail, naming the
# fault, on a planted one.
set -uo pipefail
tools="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

expect() {  # expect pass|fail NAME PATTERN COMMAND...
  local want=$1 name=$2 pattern=$3
  shift 3
  local output status
  output=$("$@" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAILED: $name: the check failed on a clean tree:"; echo "$output"; failures=$((failures + 1))
  elif [ "$want" = fail ] && { [ $status -eq 0 ] || ! grep -q -- "$pattern" <<<"$output"; }; then
    echo "FAILED: $name: the check did not report \"$pattern\":"; echo "$output"
    failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}

# --- image addresses -----------------------------------------------------------------------
plant() {  # plant DIR: a minimal tree with one map and one user of it
  mkdir -p "$1/src/common/image_map" "$1/src/race"
  cat >"$1/src/common/image_map/track_addresses.h" <<'MAP'
inline constexpr std::uint32_t kSegmentCount = 0x1CA1A;  // byte
inline constexpr std::uint32_t kDatabaseBytes = 65'792;

// Reused address: the decoder's accumulator while a track loads, the stream's last x after.
inline constexpr std::uint32_t kHeightAccumulatorA = 0x1BBF6;
inline constexpr std::uint32_t kStreamLastX = 0x1BBF6;
MAP
  cat >"$1/src/race/user.cpp" <<'USER'
std::uint8_t count(const ChipRamImage& image) {
    image.writeWord(track_address::kSegmentCount, 0x1234);  // a value, not an address
    return image.readByte(track_address::kSegmentCount);
}

// Word values and masks in tables are no addresses, nor is one in a comment (0x1BCD8).
constexpr std::uint16_t kColours[] = {0x0000, 0xFFFF, 0x0F0F};
constexpr KeyWord kKeys[] = {{0x01, 0x4C00}, {0x10, 0x440D}};
constexpr std::size_t kWheelWords = 2;  // w 0x1BD1A
USER
}

clean="$work/clean"
plant "$clean"
expect pass "image addresses: clean tree" "" bash "$tools/check-image-addresses.sh" "$clean"

literal_cases=(
  "read|image.readByte(0x1CA1A)"
  "write|image.writeLong(0x1BCD8 + 4 * i, 0)"
  "broken call|image.readWord(\n        0x1BD30)"
  "field entry|at<&Record::count>(0x1CA1A)"
  "strided entry|strided<&Record::heights>(0x1C650, 2)"
  "split long low word|splitLong<&Record::drive>(car_address::kDriveWord, 0x1BD5C)"
  "helper over the image|signedWord(image, 0x1BBFA)"
  "constant outside the maps|constexpr std::uint32_t kLocalDrivers = 0x5EB76;"
  "table entry|constexpr Column kColumns[] = {{4, 0x1BCD8}, {2, 0x1BCE4}}"
  "list of 32-bit words|constexpr std::array<std::uint32_t, 2> kWords = {0xF350, 0xF354}"
  "constant expression|constexpr std::size_t kWords = (0x1BD1A - 0x1BCE4) / 2"
)
for entry in "${literal_cases[@]}"; do
  name=${entry%%|*}
  code=${entry#*|}
  tree="$work/literal-${name// /-}"
  plant "$tree"
  printf 'void planted() {\n    %b;\n}\n' "$code" >>"$tree/src/race/user.cpp"
  expect fail "image addresses: $name" "spelled as a literal" \
    bash "$tools/check-image-addresses.sh" "$tree"
done

twice="$work/twice"
plant "$twice"
printf 'inline constexpr std::uint32_t kSegments = 0x1CA1A;\n' \
  >"$twice/src/common/image_map/race_addresses.h"
expect fail "image addresses: one address in two maps" "0x1CA1A is defined more than once" \
  bash "$tools/check-image-addresses.sh" "$twice"

outside="$work/outside-group"
plant "$outside"
printf '\ninline constexpr std::uint32_t kHeightStep = 0x1BBF6;\n' \
  >>"$outside/src/common/image_map/track_addresses.h"
expect fail "image addresses: a third name outside the reuse group" \
  "0x1BBF6 is defined more than once" bash "$tools/check-image-addresses.sh" "$outside"

mixed="$work/mixed-group"
plant "$mixed"
printf '\n// Reused address: two different addresses are no reuse.\n%s\n%s\n' \
  'inline constexpr std::uint32_t kA = 0x1BB1A;' 'inline constexpr std::uint32_t kB = 0x1BB1B;' \
  >>"$mixed/src/common/image_map/track_addresses.h"
expect fail "image addresses: a reuse group of two addresses" "reused-address group" \
  bash "$tools/check-image-addresses.sh" "$mixed"

# --- link order ----------------------------------------------------------------------------
cat >"$work/README.md" <<'README'
<!-- link-order begin -->
```
tvn_common   lowest
tvn_race     above common
tvn_live     above race
```
<!-- link-order end -->
README
graph() {  # graph FILE EDGE...: nodes 0..2 are common, race, live; node 3 a test executable
  {
    echo 'digraph "Torvane" {'
    echo '    "node0" [ label = "tvn_common", shape = octagon ];'
    echo '    "node1" [ label = "tvn_race", shape = octagon ];'
    echo '    "node2" [ label = "tvn_live", shape = octagon ];'
    echo '    "node3" [ label = "tvn_race_tests", shape = egg ];'
    shift
    for edge in "$@"; do echo "    $edge"; done
    echo '}'
  } >"$1"
}
graph "$work/good.dot" x '"node1" -> "node0"' '"node2" -> "node1"' '"node3" -> "node2"'
expect pass "link order: downward links" "" bash "$tools/check-link-order.sh" "$work/good.dot" \
  "$work/README.md"
graph "$work/up.dot" x '"node1" -> "node2"  // tvn_race -> tvn_live'
expect fail "link order: an upward link" "tvn_race links tvn_live" \
  bash "$tools/check-link-order.sh" "$work/up.dot" "$work/README.md"
graph "$work/unlisted.dot" x '"node1" -> "node0"'
sed -i 's/"tvn_live"/"tvn_extra"/' "$work/unlisted.dot"
expect fail "link order: a library missing from the order" "tvn_extra is not in the README" \
  bash "$tools/check-link-order.sh" "$work/unlisted.dot" "$work/README.md"

# --- includes between folders ----------------------------------------------------------------
folders() {  # folders DIR: common, race and live, each a library of one source, live over race
  mkdir -p "$1/src/common/image_map" "$1/src/race/track" "$1/src/live"
  printf 'add_library(tvn_common STATIC\n  image.cpp\n)\n' >"$1/src/common/CMakeLists.txt"
  printf 'add_library(tvn_race STATIC track/progress.cpp)\n' >"$1/src/race/CMakeLists.txt"
  printf 'add_library(tvn_live STATIC\n  session.cpp  # the live session\n)\n' \
    >"$1/src/live/CMakeLists.txt"
  printf '#pragma once\n' >"$1/src/common/image_map/addresses.h"
  printf '#include "common/image_map/addresses.h"\n' >"$1/src/common/image.cpp"
  printf '#pragma once\n#include "common/image_map/addresses.h"\n' >"$1/src/race/track/progress.h"
  printf '#include "race/track/progress.h"\n#include <vector>\n' >"$1/src/race/track/progress.cpp"
  printf '#pragma once\n' >"$1/src/live/session.h"
  printf '#include "live/session.h"\n#include "race/track/progress.h"\n#include "gtest/x.h"\n' \
    >"$1/src/live/session.cpp"
}
folders "$work/folders"
expect pass "includes: each folder below the next" "" \
  bash "$tools/check-link-order.sh" --includes "$work/folders/src" "$work/README.md"
folders "$work/upward"
printf '#include "live/session.h"\n' >>"$work/upward/src/race/track/progress.h"
expect fail "includes: a header of a folder above" \
  "race/track/progress.h (tvn_race) includes live/session.h of tvn_live" \
  bash "$tools/check-link-order.sh" --includes "$work/upward/src" "$work/README.md"
folders "$work/nested"
mkdir -p "$work/nested/src/common/live"
mv "$work/nested/src/live/"* "$work/nested/src/common/live/"
sed -i 's#"live/session.h"#"common/live/session.h"#' "$work/nested/src/common/live/session.cpp"
expect fail "includes: a folder inside a lower layer's folder" \
  "src/common holds tvn_common and tvn_live, with tvn_race of src/race between them" \
  bash "$tools/check-link-order.sh" --includes "$work/nested/src" "$work/README.md"

# --- file and function sizes -----------------------------------------------------------------
sized() {  # sized DIR FILE-LINES FUNCTION-LINES: one file, one function of that many lines
  mkdir -p "$1/src/race"
  {
    printf 'namespace tvn {\n\nint step(int a,\n         int b) {\n'
    for ((i = 0; i < $3 - 3; ++i)); do printf '    a += b;  // {\n'; done
    printf '}\n\n}  // namespace tvn\n'
    for ((i = $3 + 4; i < $2; ++i)); do printf '// a comment with a brace {\n'; done
  } >"$1/src/race/steps.cpp"
}
sized "$work/sizes" 500 100
expect pass "sizes: a file of 500 lines and a function of 100" "" \
  bash "$tools/check-source-sizes.sh" "$work/sizes"
sized "$work/long-file" 501 20
expect fail "sizes: a file of 501 lines" "race/steps.cpp has 501 lines" \
  bash "$tools/check-source-sizes.sh" "$work/long-file"
sized "$work/long-function" 200 101
expect fail "sizes: a function of 101 lines" "race/steps.cpp:3: step has 101 lines" \
  bash "$tools/check-source-sizes.sh" "$work/long-function"
mkdir -p "$work/class-member/src/race"
{
  printf 'class Steps {\npublic:\n    int run() const {\n        const auto add = [](int v) {\n'
  printf '            return v + 1;\n        };\n'
  for ((i = 0; i < 96; ++i)); do printf '        if (add(1) > 0) {\n        }\n'; done
  printf '        return 0;\n    }\n};\n'
} >"$work/class-member/src/race/steps.h"
expect fail "sizes: a member function defined in its class, with a lambda inside" \
  "race/steps.h:3: run has 198 lines" bash "$tools/check-source-sizes.sh" "$work/class-member"

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
