#!/usr/bin/env bash
# The session checker that the install test, debian/tests and the package
# and release checks share (installed_program.sh) passes the built
# program, and a Windows program's output (CRLF line ends) where told to
# expect it; and fails, each with its own reason, a program that writes one
# byte more than the built one on standard output, one that writes it on
# standard error, one that ends with another status, and one whose line ends
# are not the ones expected. --directory-error: the program runs where a
# directory's read fails for REASON, as check_sessions tells.
# Usage: session_checker_test.sh [--directory-error REASON] CMAKE PROGRAM
# shellcheck disable=SC2016 # the rows' scripts expand "$@" as they run
set -euo pipefail
runtime=()
if [ "$1" = --directory-error ]; then runtime=("$1" "$2"); shift 2; fi
# shellcheck disable=SC2034 # installed_program.sh's text reads it
CMAKE=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC1091 # a file of its own, checked by itself
source "$(dirname "$0")/../installed_program.sh"

failures=0
# judge WHAT REASON [--crlf] SCRIPT: the checker passes the program run by the
# script, which is given it as "$@", where REASON is "passes"; elsewhere it
# fails it, and says last the first session's name, the command and REASON.
judge() {
  local what=$1 reason=$2 options=() status=0 last
  shift 2
  if [ "$1" = --crlf ]; then options=(--crlf); shift; fi
  options+=("${runtime[@]}")
  printf '%s\n' "$1" >"$work/wrapper"
  check_sessions "${options[@]}" bash "$work/wrapper" "$program" \
    >"$work/said" 2>&1 || status=$?
  if [ "$reason" = passes ]; then
    [ "$status" -ne 0 ] || return 0
    echo "the checker fails a program that $what:"
  else
    last="withdrawal: bash $work/wrapper $program $reason"
    [ "$status" -eq 0 ] || [ "$(tail -n 1 "$work/said")" != "$last" ] ||
      return 0
    echo "the checker ends with status $status on a program that $what," \
      "where it fails saying last: $last"
  fi
  cat "$work/said"
  failures=$((failures + 1))
}
first=$work/sessions/withdrawal
judge "is the built one" passes '"$@"'
judge "writes CRLF line ends, as expected" passes --crlf \
  '"$@" | sed "s/\$/\r/"; exit "${PIPESTATUS[0]}"'
judge "writes one byte more" "wrote other bytes than $first.expected" \
  '"$@"; status=$?; printf x; exit "$status"'
judge "writes one byte more on standard error" \
  "wrote other errors than $first.expected-err" \
  '"$@"; status=$?; printf x >&2; exit "$status"'
judge "ends with another status" "exited with 2" '"$@"; exit 2'
judge "writes LF line ends where CRLF are expected" \
  "wrote other bytes than $first.expected" --crlf '"$@"'

[ "$failures" -eq 0 ] || exit 1
echo "the session checker passes the program and fails what differs from it"
