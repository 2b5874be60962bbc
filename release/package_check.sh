#!/usr/bin/env bash
# The Debian package of the last commit, checked (release/README.md says
# how). Uncommitted changes are not looked at.
# Usage: package_check.sh WORK_DIR (emptied first)
set -euo pipefail
shopt -s inherit_errexit
repo=$(git rev-parse --show-toplevel)
head=$(git rev-parse HEAD)
rm -rf "$1"
mkdir -p "$1"
work=$(cd "$1" && pwd)
source "$repo/tests/installed_program.sh"

# package TREE BUILD [VARIABLE=VALUE...]: the .deb that `make package` makes
# in a fresh clone at TREE, into its build/ or an absolute folder beside it,
# leaving nothing else in the clone or beside it.
package() {
  local tree=$1 build=$2 parent expected='' left beside
  shift 2
  parent=$(dirname "$tree")
  bash "$repo/release/clone.sh" "$tree"
  (cd "$tree" && env "$@" make package BUILD="$build" >/dev/null)
  [[ $build == /* ]] || expected="!! $build/"
  left=$(git -C "$tree" status --porcelain --ignored)
  [ "$left" = "$expected" ] ||
    { echo "make package left in the clone:" "$left" >&2; return 1; }
  beside=$(find "$parent" -mindepth 1 -maxdepth 1 ! -name "$(basename "$tree")" \
    ! -name "$(basename "$build")" -printf '%f\n')
  [ -z "$beside" ] ||
    { echo "make package wrote beside the clone:" "$beside" >&2; return 1; }
  [[ $build == /* ]] || build=$tree/$build
  echo "$build"/conto_*.deb
}

# One build runs the tests; the other, in a folder with blanks outside its
# clone, skips them: the same bytes all the same.
clone=$work/one/conto
deb=$(package "$clone" build)
grep -q 'tests passed, 0 tests failed' "$clone/build/package.log" ||
  { echo "the package build ran no test: $clone/build/package.log"; exit 1; }
other_clone="$work/the other one/conto"
other_build="$work/the other one/out dir"
other=$(package "$other_clone" "$other_build" DEB_BUILD_OPTIONS=nocheck)
# Beside them only the sessions that installed_program.sh expects.
if [ "$(ls -A "$work")" != "$(printf 'one\nsessions\nthe other one')" ]; then
  echo "make package wrote outside its clones and build folders:" "$work"/*
  exit 1
fi
! grep -q 'tests passed' "$other_build/package.log" ||
  { echo "DEB_BUILD_OPTIONS=nocheck ran the tests all the same: $other_build/package.log"; exit 1; }
cmp "$deb" "$other" || { echo "two builds of $head differ: $deb $other"; exit 1; }

# The source package as a maintainer uploads it, made from the clone that
# holds no build folder.
mkdir "$work/source"
(cd "$work/source" && dpkg-source -b "$other_clone" >/dev/null)
dsc=$(echo "$work"/source/conto_*.dsc)

lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" "$dsc"

# One version everywhere: the project's, the changelog's and the package's.
version=$(sed -n 's/^project(conto VERSION \([^ ]*\) .*/\1/p' \
  "$clone/CMakeLists.txt")
package_version=$(dpkg-deb -f "$deb" Version)
if [ -z "$version" ] || [ "$package_version" != "$version" ]; then
  echo "the package is version $package_version, the project ${version:-?}"
  exit 1
fi
dpkg-deb -f "$deb" Depends | grep -q 'libc6' ||
  { echo "the package does not depend on libc6"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
docs=$work/root/usr/share/doc/conto
[ "$(head -n 1 "$docs/copyright")" = \
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  { echo "the copyright is not in Debian's machine-readable format"; exit 1; }
# The licence in the package is the one in LICENSE, word for word.
sed -n '/^ Permission/,$p' "$docs/copyright" | sed 's/^ //; s/^\.$//' \
  >"$work/licence"
sed -n '/^Permission/,$p' "$clone/LICENSE" | cmp - "$work/licence" ||
  { echo "the copyright's licence is not LICENSE's"; exit 1; }
zcat "$docs/changelog.gz" | sed -n 1p | grep -q "^conto ($version) " ||
  { echo "the changelog's last entry is not version $version"; exit 1; }

# Every compressed file without a name or a time stamp in its header: the
# flags byte has no FNAME bit, and the four bytes of MTIME are zero.
find "$work/root" -name '*.gz' -print0 | while IFS= read -r -d '' gz; do
  read -r flags mtime < <(od -An -j3 -N5 -tx1 "$gz" |
    awk '{ print $1, $2 $3 $4 $5 }')
  if (( 0x$flags & 0x08 )) || [ "$mtime" != 00000000 ]; then
    echo "$gz carries a name or a time stamp"
    exit 1
  fi
done

check_installed "$work/root/usr"

# debian/tests as Debian's CI runs them, in a minimal system of this
# machine's release, which the unshare runner starts as a mapped user:
# nothing of this machine is changed.
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
  echo "autopkgtest's unshare runner needs subordinate ids for $user:" \
    "usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $user"
  exit 1
fi
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources; do
  [ ! -f "$file" ] || sources+=("$file")
done
# What debian/tests depend on, besides conto itself.
test_depends=$(sed -n 's/^Depends: //p' "$clone/debian/tests/control" |
  tr -d ' ' | tr ',' '\n' | grep -vx conto | paste -s -d ,)
mmdebstrap --quiet --variant=minbase \
  --include="apt-utils,dpkg-dev,$test_depends" \
  "$release" "$work/testbed.tar" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1 ||
  { cat "$work/mmdebstrap.log"; exit 1; }
autopkgtest --output-dir "$work/autopkgtest" "$deb" "$dsc" -- unshare \
  --release "$release" --arch "$(dpkg --print-architecture)" \
  --tarball "$work/testbed.tar" >"$work/autopkgtest.log" 2>&1 ||
  { echo "autopkgtest (status $?):"; cat "$work/autopkgtest.log"; exit 1; }
sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log" | tail -n +2
echo "package: the same bytes from two clones of $head, lintian-clean with its" \
  "source, installs and runs, and passes its autopkgtest"
