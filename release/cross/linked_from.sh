#!/usr/bin/env bash
# A cross build's program takes its C library and start files from the tree
# that sysroot.sh made, whose source the release offers, and nothing but
# that tree and the cross compiler's own runtime (libstdc++, libgcc,
# crtbegin): every file that the linker's map MAP shows it loading, or taking
# an archive member from, lies under TREE or under COMPILER's own folder.
# Fails naming each file that does not.
# Usage: linked_from.sh MAP TREE COMPILER
set -euo pipefail
map=$1 tree=$(realpath "$2")
own=$(dirname "$(realpath "$("$3" -print-libgcc-file-name)")")
files=$(sed -n 's/^\(\/[^(]*\)(.*/\1/p; s/^LOAD \(\/.*\)$/\1/p' "$map" |
  sort -u | xargs -r -d '\n' realpath -m)
[ -n "$files" ] || { echo "linked_from.sh: $map shows no file linked" >&2; exit 1; }
status=0
while read -r file; do
  case $file in
    "$tree"/* | "$own"/*) ;;
    *)
      echo "linked_from.sh: $map links $file, from neither $tree nor $own" >&2
      status=1 ;;
  esac
done <<<"$files"
exit "$status"
