#!/usr/bin/env bash
# make verify's checks, once their programs are built: balance sums on
# x86-64 with SSE and with the x87 unit, reads with libstdc++ and libc++, and
# both on each cross target given, one case in STRIDE. A target's checks run
# natively where this machine runs its programs (as x86-64 runs i386's),
# which is many times faster and tries the real processor, else under its
# emulator. JOBS checks at once, each printing its line as it ends, unless
# the same bytes passed it before (once.sh).
# Usage: checks.sh JOBS STRIDE [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$1 stride=$2
shift 2
{
  echo build-verify/conto_verify x86-64 sums
  echo build-verify/conto_verify x86-64 reads
  echo build-verify-x87/conto_verify x87 sums
  echo build-verify-libc++/conto_verify libc++ reads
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
} | xargs -P "$jobs" -L 1 bash verify/once.sh
