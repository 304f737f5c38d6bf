#!/usr/bin/env bash
# Fails when a library links a library that the top README's link order puts at or above it,
# when a project library is missing from that order, or when a source folder includes a header
# of a folder whose library the order puts above its own. The order is read from README.md, so
# it is stated once.
#   check-link-order.sh                      configures build/link-graph, checks its graph and
#                                            the includes of src/
#   check-link-order.sh GRAPH [README]       checks a `cmake --graphviz` file (used by its test)
#   check-link-order.sh --includes SRC README  checks the includes of a source tree (its test)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
graph="${1:-}"
readme="${2:-$root/README.md}"

if [ -z "$graph" ]; then
  build="$root/build/link-graph"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -DTVN_BUILD_BENCH=OFF --graphviz="$build/graph.dot" >/dev/null
  graph="$build/graph.dot"
fi

readOrder() {  # readOrder README: the libraries, lowest first
  awk '/<!-- link-order begin -->/ { inside = 1; next }
       /<!-- link-order end -->/ { inside = 0 }
       inside && $1 ~ /^tvn_/ { print $1 }' "$1"
}

# Each folder of SRC belongs to the library whose add_library() lists its sources (a folder of
# headers only, to its parent's). A folder at the top of SRC holds one layer: the libraries in
# it stand next to each other in the order. An include of a header in SRC may name only a
# folder whose library stands at or below the including folder's.
checkIncludes() {  # checkIncludes SRC README
  local src=$1 order listing
  listing=$(mktemp)
  order=$(readOrder "$2")
  [ -n "$order" ] || { echo "check-link-order: no link order found in $2" >&2; return 1; }
  {
    # "source FOLDER LIBRARY" for every source an add_library() lists.
    find "$src" -name CMakeLists.txt | sort | while read -r list; do
      awk -v dir="$(dirname "$list")" '
        { line = $0; sub(/#.*/, "", line) }
        !inside && match(line, /add_library\( *tvn_[A-Za-z0-9_]+/) {
          name = substr(line, RSTART, RLENGTH); sub(/add_library\( */, "", name)
          inside = 1; line = substr(line, RSTART + RLENGTH)
        }
        inside {
          n = split(line, words, /[ \t()]+/)
          for (i = 1; i <= n; ++i) {
            if (words[i] ~ /\.cpp$/) {
              path = dir "/" words[i]; folder = path; sub(/\/[^\/]*$/, "", folder)
              print "source", folder, name
            }
          }
          if (line ~ /\)/) inside = 0
        }' "$list"
    done
    # "file PATH" for every source and header, "include FILE HEADER" for every quoted include.
    find "$src" \( -name '*.h' -o -name '*.cpp' \) | sort >"$listing"
    sed 's/^/file /' "$listing"
    xargs grep -H -o '^#include "[^"]*"' <"$listing" | sed 's/:#include "/ /; s/"$//; s/^/include /' || true
  } | awk -v order="$order" -v src="$src" '
    BEGIN { n = split(order, names, "\n"); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    function folderOf(path) { sub(/\/[^\/]*$/, "", path); return path }
    $1 == "file" { present[$2] = 1; next }
    $1 == "source" {
      if (($2 in library) && library[$2] != $3) {
        print "check-link-order: " $2 " holds sources of " library[$2] " and " $3 > "/dev/stderr"
        failed = 1
      }
      library[$2] = $3
      top = substr($2, length(src) + 2); sub(/\/.*/, "", top)
      topOf[$3] = top
      next
    }
    { includes[++count] = $0 }
    function owner(folder) {
      while (!(folder in library) && folder != src && index(folder, "/")) sub(/\/[^\/]*$/, "", folder)
      return (folder in library) ? library[folder] : ""
    }
    END {
      # A top folder holds one layer: no library of another folder stands between two of its own
      # in the order.
      for (i = 1; i <= n; ++i) {
        name = names[i]
        if (!(name in topOf)) continue
        top = topOf[name]
        if ((top in lastOf) && lastOf[top] != previous) {
          print "check-link-order: src/" top " holds " lastOf[top] " and " name \
                ", with " previous " of src/" topOf[previous] " between them in the README order" > "/dev/stderr"
          failed = 1
        }
        lastOf[top] = name; previous = name
      }
      for (i = 1; i <= count; ++i) {
        split(includes[i], f, " ")
        header = src "/" f[3]
        if (!(header in present)) continue
        from = owner(folderOf(f[2])); to = owner(folderOf(header))
        f[4] = substr(f[2], length(src) + 2); f[5] = f[3]
        if (from == "" || to == "" || from == to) continue
        if (!(from in rank) || !(to in rank)) {
          print "check-link-order: " (from in rank ? to : from) " is not in the README link order" > "/dev/stderr"
          failed = 1
        } else if (rank[to] > rank[from]) {
          print "check-link-order: " f[4] " (" from ") includes " f[5] " of " to \
                ", which the README order puts above it" > "/dev/stderr"
          failed = 1
        }
      }
      exit failed
    }' || { rm -f "$listing"; return 1; }
  rm -f "$listing"
}

if [ "$graph" = "--includes" ]; then
  checkIncludes "$2" "$3"
  echo "check-link-order: every include follows the README order"
  exit 0
fi

order=$(readOrder "$readme")
if [ -z "$order" ]; then
  echo "check-link-order: no link order found in $readme" >&2
  exit 1
fi

# Every edge "from -> to" between two project libraries (tvn_*, not executables).
awk -v order="$order" '
  BEGIN {
    n = split(order, names, "\n")
    for (i = 1; i <= n; ++i) rank[names[i]] = i
  }
  /^ *"node[0-9]+" \[ label = / {
    id = $1; gsub(/"/, "", id)
    label = $0; sub(/^[^=]*= "/, "", label); sub(/".*/, "", label)
    name[id] = label
    library[id] = ($0 !~ /shape = egg/)
  }
  /^ *"node[0-9]+" -> "node[0-9]+"/ {
    from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to)
    edges[++edgeCount] = from " " to
  }
  END {
    failed = 0
    for (id in name) {
      if (library[id] && name[id] ~ /^tvn_/ && !(name[id] in rank)) {
        print "check-link-order: " name[id] " is not in the README link order" > "/dev/stderr"
        failed = 1
      }
    }
    for (e = 1; e <= edgeCount; ++e) {
      split(edges[e], pair, " ")
      a = name[pair[1]]; b = name[pair[2]]
      if (!library[pair[1]] || !(a in rank) || !(b in rank)) continue
      if (rank[b] >= rank[a]) {
        print "check-link-order: " a " links " b ", which the README order puts above it" > "/dev/stderr"
        failed = 1
      }
    }
    exit failed
  }' "$graph"
echo "check-link-order: every library link follows the README order"
if [ -z "${1:-}" ]; then
  checkIncludes "$root/src" "$readme"
  echo "check-link-order: every include of src/ follows the README order"
fi
