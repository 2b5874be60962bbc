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
hardening-check "${options[@]}" --nofortify "$build/conto"

# Checked calls are looked for in conto_bench alone: the one call in conto
# that has a checked form, read() into a buffer of known size, is proven safe
# when compiled, so it is left unchecked and would count against it. And only
# from g++: with clang, glibc keeps printf and its kin unchecked (their
# checked forms need a GCC builtin), and those are the bench's only
# candidates.
if [ "$config" = Debug ] || [ "$compiler" != GNU ]; then
  options+=(--nofortify)
fi
hardening-check "${options[@]}" "$build/conto_bench"
