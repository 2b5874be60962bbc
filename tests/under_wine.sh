#!/usr/bin/env bash
# under_wine.sh PREFIX WINE [PROGRAM [ARG...]]: runs the Windows program
# PROGRAM under WINE (wine64, or wine, looked for in /usr/lib/wine too) in
# the wine prefix PREFIX, made first where missing, by one caller at a time;
# with no PROGRAM, only makes the prefix. Making a prefix takes longer than a
# test may: the Windows builds make theirs before they list their tests.
# One wineserver stays up 10 seconds past the last program, as starting wine
# without one costs seconds a run.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all PATH=/usr/lib/wine:$PATH
wine=$2
shift 2
made=$WINEPREFIX/.made
if [ ! -f "$made" ]; then
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$made" ]; then
    "$wine" wineboot --init >"$WINEPREFIX.log" 2>&1 ||
      { cat "$WINEPREFIX.log" >&2; exit 1; }
    touch "$made"
  fi
  exec 9>&-
fi
# Exits at once with status 2 when one is up already.
wineserver -p10 </dev/null >/dev/null 2>&1 || true
(($#)) || exit 0
exec "$wine" "$@"
