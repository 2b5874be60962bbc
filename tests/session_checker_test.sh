#!/usr/bin/env bash
# The session checker that the install test, debian/tests and the package
# and release checks share (tools/installed_program.sh) passes the built
# program, and a Windows program's output (CRLF line ends) where told to
# expect it; and fails a program that writes one byte more than the built
# one, on standard output or on standard error, that ends with another
# status, or whose line ends are not the ones expected. --directory-error:
# the program runs where a directory's read fails for REASON, as
# check_sessions tells.
# Usage: session_checker_test.sh [--directory-error REASON] CMAKE PROGRAM
set -euo pipefail
runtime=()
if [ "$1" = --directory-error ]; then runtime=("$1" "$2"); shift 2; fi
CMAKE=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../tools/installed_program.sh"

failures=0
# judge VERDICT WHAT [--crlf] SCRIPT: the checker passes or fails, as VERDICT
# says, the program run by the script, which is given it as "$@".
judge() {
  local verdict=$1 what=$2 options=() status=0
  shift 2
  if [ "$1" = --crlf ]; then options=(--crlf); shift; fi
  options+=("${runtime[@]}")
  printf '%s\n' "$1" >"$work/wrapper"
  check_sessions "${options[@]}" bash "$work/wrapper" "$program" \
    >"$work/said" 2>&1 || status=$?
  if [ "$verdict" = passes ] && [ "$status" -ne 0 ]; then
    echo "the checker fails a program that $what:"
    cat "$work/said"
    failures=$((failures + 1))
  elif [ "$verdict" = fails ] && [ "$status" -eq 0 ]; then
    echo "the checker passes a program that $what"
    failures=$((failures + 1))
  fi
}
judge passes "is the built one" '"$@"'
judge passes "writes CRLF line ends, as expected" --crlf \
  '"$@" | sed "s/\$/\r/"; exit "${PIPESTATUS[0]}"'
judge fails "writes one byte more" '"$@"; status=$?; printf x; exit "$status"'
judge fails "writes one byte more on standard error" \
  '"$@"; status=$?; printf x >&2; exit "$status"'
judge fails "ends with another status" '"$@"; exit 2'
judge fails "writes LF line ends where CRLF are expected" --crlf '"$@"'

[ "$failures" -eq 0 ] || exit 1
echo "the session checker passes the program and fails what differs from it"
