# Sourced by the scripts that run Windows binaries: one Wine prefix per build folder, quiet,
# without the .NET and HTML installers that a new prefix would otherwise offer.
export WINEPREFIX="${TVN_WINE_BUILD_DIR:?}/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Starts a persistent wineserver (each later start of a program then costs ~0.1 s instead of
# ~1 s) and creates the prefix once; the caller stops the server with stopWine.
startWine() {
  mkdir -p "$WINEPREFIX"
  # A server already running for this prefix (an earlier run) is reused.
  wineserver -p 2>/dev/null || true
  # A program that runs until stopWine, so that Wine's system processes start once, from it,
  # and never from a test (they would hold its output pipe open until every other test ended).
  # The desktop process among them starts only when a program asks for the desktop, which the
  # idle program does: the tests begin once it has (it makes the ready file then), or after 30 s.
  local idle="$TVN_WINE_BUILD_DIR/tests/tvn_wine_idle.exe"
  local ready="$WINEPREFIX/idle-on-desktop"
  rm -f "$ready"
  if [ -f "$idle" ]; then
    wine "$idle" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
  fi
  wine wineboot --init >/dev/null 2>&1 || true
  if [ -f "$idle" ]; then
    local waited=0
    while [ ! -f "$ready" ] && [ "$waited" -lt 300 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
  fi
}

stopWine() {
  wineserver -k 2>/dev/null || true
}
