#!/usr/bin/env bash
# conto_verify, at a stride that takes it a moment, passes every check where
# nothing is planted, and fails each check whose first balance or midpoint
# gives one wrong case, or is left out (--plant); and a stride that leaves a
# check nothing to cover fails it too.
# Usage: verify_control_test.sh CONTO_VERIFY
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Below the 2^16 cases that each thread takes at once, so that every one of
# them holds some, and prime, so that they start at every offset.
stride=9973

failures=0
# judge FAULT WHAT STRIDE STATUS TAIL: conto_verify with FAULT planted (or
# none) in its WHAT checks at STRIDE ends with STATUS, and prints a line for
# each check, each ending in ": TAIL" (an extended regular expression).
judge() {
  local fault=$1 what=$2 at=$3 expected=$4 tail=$5 status=0 plant=()
  [ "$fault" = none ] || plant=(--plant="$fault")
  "$program" "${plant[@]}" control "$what" "$at" >"$work/lines" \
    2>"$work/errors" || status=$?
  if [ "$status" -eq "$expected" ] && [ -s "$work/lines" ] &&
    ! grep -q -v -E "^verify: control $what, .* \([0-9]+ s\): $tail\$" \
      "$work/lines"; then
    return
  fi
  echo "conto_verify with $fault planted in its $what at stride $at ends" \
    "with status $status, where $expected and a line for each check ending" \
    "in \"$tail\" are due; it says:"
  cat "$work/lines" "$work/errors"
  failures=$((failures + 1))
}
for what in sums reads; do
  judge none "$what" "$stride" 0 '[1-9][0-9]* checked, 0 wrong'
  judge wrong "$what" "$stride" 1 '[1-9][0-9]* checked, 1 wrong'
  judge left-out "$what" "$stride" 1 \
    '[1-9][0-9]* checked, 0 wrong; its range and stride give [1-9][0-9]*'
done
# No multiple of the largest stride lies between 2^-32 and 2^64.
nothing='0 checked, 0 wrong; its stride leaves it nothing to check'
judge none sums 4294967295 1 "([1-9][0-9]* checked, 0 wrong|$nothing)"

[ "$failures" -eq 0 ] || exit 1
echo "conto_verify passes its checks, and fails each with a wrong case or a" \
  "case left out, or nothing to check"
