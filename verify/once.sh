#!/usr/bin/env bash
# One check of make verify, unless the very same bytes passed it before.
# Usage: once.sh [--runner=EMULATOR] PROGRAM LABEL sums|reads [STRIDE]
# A check reads no input and gives the same result on every run, so its
# result is fixed by the program (less its debug information and build ID,
# which name the folder it was built in), the libraries it loads, its
# emulator and its arguments. A check that passed is recorded under that key
# in ~/.cache/conto/verify, and the same key again prints its lines, marked as
# recorded; VERIFY_AGAIN=1 runs every check all the same.
set -euo pipefail
runner=()
if [[ $1 == --runner=* ]]; then
  runner=("${1#--runner=}")
  shift
fi

# bytes FILE: the sums of FILE as it runs and of every library it loads.
bytes() {
  local stripped
  stripped=$(mktemp)
  objcopy --strip-debug --remove-section=.note.gnu.build-id "$1" \
    "$stripped" 2>/dev/null || cp "$1" "$stripped"
  sha256sum <"$stripped"
  rm "$stripped"
  { ldd "$1" 2>/dev/null || true; } |
    awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' |
    sort | xargs -r sha256sum
}

key=$({
  printf '%q\n' "${runner[@]}" "$@"
  [ ${#runner[@]} = 0 ] || bytes "$(command -v "${runner[0]}")"
  bytes "$1"
} | sha256sum | cut -d' ' -f1)
cache=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
records=${cache:+$cache/conto/verify}
if [ -z "${VERIFY_AGAIN:-}" ] && [ -n "$records" ] && [ -r "$records/$key" ]; then
  sed 's/$/ (recorded: the same bytes passed it before)/' "$records/$key"
  exit 0
fi
# Where nothing can be recorded, the check runs all the same.
output=
if [ -n "$records" ] && mkdir -p "$records" 2>/dev/null; then
  output=$(mktemp "$records/.XXXXXX" 2>/dev/null) || output=
fi
[ -n "$output" ] || exec "${runner[@]}" "$@"
trap 'rm -f "$output"' EXIT
"${runner[@]}" "$@" | tee "$output"
chmod a+r "$output"
mv "$output" "$records/$key" 2>/dev/null || true
