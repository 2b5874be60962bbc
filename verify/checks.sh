#!/usr/bin/env bash
# make verify's checks, once their programs are built: balance sums on
# x86-64 with SSE and with the x87 unit, reads with libstdc++ and libc++, and
# both on each cross target given, one case in STRIDE. A target's checks run
# natively where this machine runs its programs (as x86-64 runs i386's),
# which is many times faster and tries the real processor, else under its
# emulator. JOBS checks at once, each printing its line as it ends, unless
# the same bytes passed it before (once.sh). Fails where the checks that ran
# are not those that the native list and the table give.
# Usage: checks.sh JOBS STRIDE [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$1 stride=$2
shift 2
# PROGRAM LABEL CHECK, for this machine.
native='build-verify/conto_verify x86-64 sums
build-verify/conto_verify x86-64 reads
build-verify-x87/conto_verify x87 sums
build-verify-libc++/conto_verify libc++ reads'
# The checks due, LABEL CHECK: the native ones, and both of each target that
# the table gives make verify, whatever targets were given.
table=$(bash release/targets.sh where verify yes)
due=$( {
  cut -d ' ' -f 2- <<<"$native"
  for target in $table; do printf '%s sums\n%s reads\n' "$target" "$target"; done
} | sort)
said=$(mktemp)
trap 'rm -f "$said"' EXIT
{
  echo "$native"
  for target; do
    program=build-verify-cross/$target/conto_verify
    runner=--runner=$(bash release/targets.sh fact "$target" runner)
    # A program that runs answers no arguments with its usage, status 2.
    status=0
    "$program" >/dev/null 2>&1 || status=$?
    [ "$status" != 2 ] || runner=
    for check in sums reads; do
      echo "$runner" "$program" "$target" "$check" "$stride"
    done
  done
} | xargs -P "$jobs" -L 1 bash verify/once.sh | tee "$said"
# The checks that ran, by the lines that they printed.
ran=$(sed -n 's/^verify: \([^ ]*\) \(sums\|reads\), .*/\1 \2/p' "$said" | sort -u)
[ "$ran" = "$due" ] || {
  echo "checks.sh: the checks that ran differ from those that the table and" \
    "the native list give (-: due, not run; +: run, not due):"
  diff <(echo "$due") <(echo "$ran") | sed -n 's/^< /-/p; s/^> /+/p'
  exit 1
} >&2
