#!/usr/bin/env bash
# The build's programs are hardened as Debian's are: position independent,
# read-only relocations bound at start-up, stack protector, and checked libc
# calls where the build asks for them. Read with readelf (binutils) alone, so
# that it runs wherever the program builds.
# Usage: hardening_test.sh CHECKED_CALLS PROGRAM...
#   CHECKED_CALLS: 1 when the build fortifies (g++, optimising), else 0.
set -euo pipefail
shopt -s inherit_errexit
checked_calls=$1
shift

failures=0
fail() {
  echo "$1: $2"
  failures=$((failures + 1))
}

# checked_forms LIBRARY: the names of the library's calls that have a checked
# form __NAME_chk, one a line, sorted.
checked_forms() {
  readelf --dyn-syms -W "$1" |
    awk '{ name = $8; sub(/@.*/, "", name) }
         name ~ /^__.+_chk$/ { print substr(name, 3, length(name) - 6) }' |
    sort -u
}

for program in "$@"; do
  header=$(readelf -h -W "$program")
  dynamic=$(readelf -d -W "$program")
  segments=$(readelf -l -W "$program")
  # The names of the symbols the program takes from its libraries.
  imports=$(readelf --dyn-syms -W "$program" |
    awk '$7 == "UND" { name = $8; sub(/@.*/, "", name); print name }' |
    sort -u)

  if ! grep -q 'Type: *DYN' <<<"$header" || ! grep -q 'FLAGS_1.*PIE' <<<"$dynamic"; then
    fail "$program" "not a position independent executable"
  fi
  grep -q GNU_RELRO <<<"$segments" ||
    fail "$program" "no read-only relocations (RELRO)"
  grep -qE 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" ||
    fail "$program" "symbols not bound at start-up (BIND_NOW)"
  grep -qx __stack_chk_fail <<<"$imports" ||
    fail "$program" "no stack protector (__stack_chk_fail)"

  if [ "$checked_calls" = 1 ]; then
    # As Debian's hardening-check judges it: checked calls found, or at least
    # no call that has a checked form.
    libc=$(ldd "$program" | awk '$1 == "libc.so.6" { print $3 }')
    [ -n "$libc" ] || { fail "$program" "does not link with libc.so.6"; continue; }
    checked=$(checked_forms "$libc")
    if ! awk '/^__.+_chk$/ && $0 != "__stack_chk_fail" { found = 1 }
              END { exit !found }' <<<"$imports"; then
      unchecked=$(comm -12 <(echo "$checked") <(echo "$imports") | tr '\n' ' ')
      [ -z "$unchecked" ] ||
        fail "$program" "unchecked libc calls only (no _FORTIFY_SOURCE): $unchecked"
    fi
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "hardened: $*"
