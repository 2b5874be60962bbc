#!/usr/bin/env bash
# The session checker that the install test, debian/tests and the package
# and release checks share (tools/installed_program.sh) passes the built
# program, and fails a program that writes one byte more than it, or that
# ends with another status.
# Usage: session_checker_test.sh CMAKE PROGRAM
set -euo pipefail
CMAKE=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../tools/installed_program.sh"

check_sessions "$program" >"$work/said" ||
  { echo "the checker fails the program itself:"; cat "$work/said"; exit 1; }

failures=0
# must_fail WHAT SCRIPT: the checker fails the program run by the script.
must_fail() {
  printf '%s\n' "$2" >"$work/wrapper"
  if check_sessions bash "$work/wrapper" "$program" >"$work/said" 2>&1; then
    echo "the checker passes a program that $1"
    failures=$((failures + 1))
  fi
}
must_fail "writes one byte more" '"$@"; status=$?; printf x; exit "$status"'
must_fail "ends with another status" '"$@"; exit 2'

[ "$failures" -eq 0 ] || exit 1
echo "the session checker passes the program and fails what differs from it"
