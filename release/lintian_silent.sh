#!/usr/bin/env bash
# Fails, showing what lintian said, unless lintian has nothing at all to say
# about the given packages (.deb or .dsc) with every check and every
# informational tag on. Its notices on standard error (such as one about
# running as root) speak of the run, not of the packages.
# Usage: lintian_silent.sh PACKAGE...
set -euo pipefail
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
said=$(lintian --pedantic --display-info --show-overrides "$@" \
  2>"$errors") || status=$?
if [ "$status" -ne 0 ] || [ -n "$said" ]; then
  echo "lintian (status $status) on $*:"
  printf '%s\n' "$said"
  cat "$errors"
  exit 1
fi
