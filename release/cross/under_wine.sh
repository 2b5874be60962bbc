#!/usr/bin/env bash
# under_wine.sh PREFIX WINE [PROGRAM [ARG...]]: runs PROGRAM under WINE
# (looked for in /usr/lib/wine too) in the prefix PREFIX, made first if need
# be, which takes longer than a test may; with no PROGRAM, only makes it. One
# wineserver stays up 10 seconds past the last program: each start costs
# seconds.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all PATH=/usr/lib/wine:$PATH
wine=$2
shift 2
made=$WINEPREFIX/.made
mkdir -p "$WINEPREFIX"
# One caller at a time makes the prefix and starts the server, whose
# processes must not keep the lock.
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$made" ]; then
  "$wine" wineboot --init >"$WINEPREFIX.log" 2>&1 9>&- ||
    { cat "$WINEPREFIX.log" >&2; exit 1; }
  touch "$made"
fi
# A new server's first program starts wine's own processes, which last as
# long as the server and would hold the caller's streams open: that program
# is wineboot, away from them. (Status 2: a server is up already.)
if wineserver -p10 </dev/null >/dev/null 2>&1 9>&-; then
  "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
(($#)) || exit 0
exec "$wine" "$@"
