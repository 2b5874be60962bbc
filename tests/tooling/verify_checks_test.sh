#!/usr/bin/env bash
# verify/checks.sh, make verify's runner, on stand-ins for the checks'
# programs, which print a check's lines as conto_verify does at once: it
# passes when the checks that ran are the native ones and those of the
# targets that the table gives make verify, and fails, naming the check, on
# one missing or one more.
# Usage: verify_checks_test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/verify" "$work/release"
cp "$repo/verify/checks.sh" "$repo/verify/once.sh" "$work/verify/"
cp "$repo/release/targets.sh" "$repo/release/targets.tsv" "$work/release/"
mapfile -t verified < <(bash "$repo/release/targets.sh" where verify yes)
other=$(bash "$repo/release/targets.sh" where verify no | head -n 1)
[ "${#verified[@]}" -gt 0 ] && [ -n "$other" ]
# A stand-in answers no arguments with its usage, as a program that runs
# here does, and prints nothing for the check that SILENT names.
for folder in build-verify build-verify-x87 build-verify-libc++ \
  $(printf 'build-verify-cross/%s\n' "${verified[@]}" "$other"); do
  mkdir -p "$work/$folder"
  cat >"$work/$folder/conto_verify" <<'STANDIN'
#!/bin/sh
[ $# -gt 0 ] || exit 2
[ "$1 $2" = "${SILENT-}" ] ||
  echo "verify: $1 $2, every case (0 s): 1 checked, 0 wrong"
STANDIN
  chmod +x "$work/$folder/conto_verify"
done

failures=0
# judge WHAT STATUS SAID [TARGET...]: checks.sh given TARGET... ends with
# STATUS, saying SAID.
judge() {
  local what=$1 expected=$2 said=$3 status=0
  shift 3
  VERIFY_AGAIN=1 XDG_CACHE_HOME=$work/cache bash "$work/verify/checks.sh" 4 1 "$@" \
    >"$work/said" 2>&1 || status=$?
  [ "$status" -ne "$expected" ] || [[ $(<"$work/said") != *"$said"* ]] ||
    return 0
  echo "$what: checks.sh ends with status $status, not $expected saying" \
    "'$said'; it says:"
  cat "$work/said"
  failures=$((failures + 1))
}
judge "the checks due" 0 "verify: libc++ reads" "${verified[@]}"
first=${verified[0]}
judge "a target left out" 1 "-$first reads" "${verified[@]:1}"
judge "a target not due" 1 "+$other sums" "${verified[@]}" "$other"
SILENT="$first reads" judge "a check that printed nothing" 1 "-$first reads" \
  "${verified[@]}"
SILENT="x87 sums" judge "a native check that printed nothing" 1 "-x87 sums" \
  "${verified[@]}"
[ "$failures" -eq 0 ] || exit 1
echo "checks.sh fails on a check missing and on one more than the table and" \
  "the native list give"
