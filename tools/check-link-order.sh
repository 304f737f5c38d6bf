#!/usr/bin/env bash
# Fails when a library links a library that the top README's link order puts at or above it,
# or when a project library is missing from that order. The order is read from README.md, so
# it is stated once.
#   check-link-order.sh                 configures build/link-graph and checks its graph
#   check-link-order.sh GRAPH [README]  checks a `cmake --graphviz` file (used by its test)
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

order=$(awk '/<!-- link-order begin -->/ { inside = 1; next }
             /<!-- link-order end -->/ { inside = 0 }
             inside && $1 ~ /^tvn_/ { print $1 }' "$readme")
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
