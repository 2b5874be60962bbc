#!/usr/bin/env bash
# The build's programs are hardened as Debian's are: position independent,
# read-only relocations bound at start-up, stack protector, and checked libc
# calls wherever the build optimises.
# Usage: hardening_test.sh BUILD_DIR CONFIG CXX_COMPILER_ID
set -euo pipefail
build=$1
config=$2
compiler=$3

# Debian builds without control flow protection, and so does conto.
options=(--nocfprotection)
# Checked libc calls only from g++: with clang, glibc keeps printf and its kin
# unchecked (their checked forms need a GCC builtin), and those are the
# programs' only calls that are not proven safe when compiled.
# And only where the build optimises, as the checks need the optimiser.
case $config in
  Release | RelWithDebInfo | MinSizeRel) [ "$compiler" = GNU ] ||
    options+=(--nofortify) ;;
  *) options+=(--nofortify) ;;
esac
hardening-check "${options[@]}" "$build/conto" "$build/conto_bench"
