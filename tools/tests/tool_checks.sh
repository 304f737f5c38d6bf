# Sourced by the tools' tests: a work folder removed at exit, a failure count, and the check
# that a written picture is byte for byte its reviewed golden.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

same_png() {  # same_png WRITTEN GOLDEN
  if [ ! -f "$1" ]; then fail "$1 was not written"; elif ! cmp -s "$1" "$2"; then fail "$1 differs from $2"; fi
}
