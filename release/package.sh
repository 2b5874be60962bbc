#!/usr/bin/env bash
# The Debian package, built by debhelper from debian/ into BUILD with the
# time stamps of SOURCE_DATE_EPOCH, which make gives: one commit always
# gives the same bytes. The tests run in that build
# (DEB_BUILD_OPTIONS=nocheck skips them); its output goes to
# BUILD/package.log, shown whole when the build fails. The .changes and
# .buildinfo files go there too, and the package's own build tree is
# removed afterwards. OPTION...: dpkg-buildpackage's.
# Usage: package.sh BUILD [OPTION...]
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?the time stamps, as make package gives them}"
build=$1
shift
mkdir -p "$build"
CONTO_DEB_DIR=$(cd "$build" && pwd)
export CONTO_DEB_DIR
dpkg-buildpackage --build=binary --no-sign --post-clean "$@" \
  --buildinfo-option="-u$build" --buildinfo-file="$build/conto.buildinfo" \
  --changes-option="-u$build" --changes-file="$build/conto.changes" \
  >"$build/package.log" 2>&1 || { cat "$build/package.log" >&2; exit 1; }
grep -h 'tests passed' "$build/package.log" || true
ls "$build"/conto_*.deb
