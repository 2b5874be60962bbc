#!/usr/bin/env bash
# The .rpm of one Linux architecture: the static program installed in ROOT
# (with its manual pages and NOTICES) packed by rpmbuild from release/conto.rpmbuild
# into DIST, named as rpm names it, conto-VERSION-1.RPMARCH.rpm. Time stamps
# are SOURCE_DATE_EPOCH's, which the caller sets. rpmbuild's own folders are a
# scratch folder of the system's, as rpmbuild's handling of documents fails on
# a path with blanks (which a folder of the release may have); its output goes
# to ROOT-rpm.log, shown when it fails.
# Usage: rpm.sh DIST SOURCE ROOT RPMARCH LICENCE
#   SOURCE: the source tree (a clone of the commit released); RPMARCH: rpm's
#   name of the architecture (a toolchain file's CONTO_RPM_ARCH); LICENCE: the
#   program's, as an SPDX expression (release/notices.sh licence).
set -euo pipefail
dist=$1 source=$2 root=$3 arch=$4 licence=$5
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -SVersion)
topdir=$(mktemp -d)
trap 'rm -rf "$topdir"' EXIT
rpmbuild -bb --quiet --target "$arch" --define "_topdir $topdir" \
  --define "conto_version $version" --define "conto_root $root" \
  --define "conto_source $source" --define "conto_licence $licence" \
  "$source/release/conto.rpmbuild" >"$root-rpm.log" 2>&1 ||
  { cat "$root-rpm.log" >&2; exit 1; }
cp "$topdir/RPMS/$arch/conto-$version-1.$arch.rpm" "$dist/"
