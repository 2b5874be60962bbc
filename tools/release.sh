#!/usr/bin/env bash
# Fills DIST with what a release of the last commit publishes, made in a
# fresh clone of it in build-release/source: the Debian package
# for this machine's architecture and for each Linux target of
# cmake/toolchains/ (tools/targets.sh), cross-built by dpkg-buildpackage; a
# static binary archive conto-VERSION-ARCH.tar.gz for each of them (the
# program, both manual pages, the README and the licence); the same static
# program with its manual pages in conto-VERSION-1.RPMARCH.rpm for the
# architectures that rpm-based distributions ship (tools/rpm.sh); for each
# Windows target, conto-VERSION-windows-PROCESSOR.zip (conto.exe, README.txt
# and LICENSE.txt with CRLF line ends) and an installer of the same files,
# conto-VERSION-windows-PROCESSOR.msi (tools/msi.sh); and SHA256SUMS.
# The same commit gives the same bytes in any folder at any time: time stamps
# are the last commit's, archive members sorted with fixed owners and modes,
# binaries stripped and free of the build's paths. (A work tree's files keep
# their own times where older than the commit, which the .deb would carry.)
# Uncommitted changes are not looked at: commit first.
# Usage: release.sh DIST
set -euo pipefail
shopt -s inherit_errexit
umask 022
export LC_ALL=C TZ=UTC
tree=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$1" "$tree/build-release"
mkdir -p "$1" "$tree/build-release/stage"
dist=$(cd "$1" && pwd)
work=$tree/build-release
repo=$work/source
git clone -q --no-checkout "$tree" "$repo"
git -C "$repo" checkout -q --detach "$(git -C "$tree" rev-parse HEAD)"
cd "$repo"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(dpkg-parsechangelog -SVersion)
source tools/targets.sh

# deb ARCH: the package, cross-built when ARCH is not this machine's. The
# tests ran in make cross and make package-check: not again here.
deb() {
  DEB_BUILD_OPTIONS=nocheck make -s package BUILD="$work/deb-$1" \
    PACKAGE_FLAGS="--host-arch=$1 --build-profiles=nocheck" >/dev/null
  cp "$work/deb-$1/conto_${version}_$1.deb" "$dist/"
}

# build_static NAME [CMAKE_FLAG...]: the program built statically in
# build-release/NAME, installed stripped into the prefix build-release/NAME-root,
# with no path of the source or build folder in it (release_paths.cmake).
build_static() {
  local build=$work/$1
  shift
  cmake -S "$repo" -B "$build" -DBUILD_TESTING=OFF -DCONTO_BENCH=OFF \
    "$@" \
    -DCMAKE_PROJECT_INCLUDE="$repo/tools/release_paths.cmake" >/dev/null
  cmake --build "$build" --parallel "$(nproc)" >/dev/null
  cmake --install "$build" --prefix "$build-root" --strip >/dev/null
}

# pack NAME: build-release/stage/NAME as DIST/NAME.tar.gz, or as DIST/NAME.zip
# for Windows, every member dated to the last commit, sorted, owned by root.
pack() {
  local name=$1
  find "$work/stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  case $name in
    *-windows-*)
      (cd "$work/stage" && find "$name" | sort | zip -X -q -9 -@ "$dist/$name.zip") ;;
    *)
      tar -C "$work/stage" --sort=name --owner=0 --group=0 --numeric-owner \
        --mode=u=rwX,go=rX --mtime="@$SOURCE_DATE_EPOCH" --format=gnu \
        -cf - "$name" | gzip -9 -n >"$dist/$name.tar.gz" ;;
  esac
}

# linux ARCH RPMARCH [CMAKE_FLAG...]: the static binary archive for ARCH, and
# its .rpm unless RPMARCH is empty.
linux() {
  local arch=$1 rpm_arch=$2 stage=$work/stage/conto-$version-$1
  shift 2
  build_static "$arch" "$@"
  cp -R "$work/$arch-root" "$stage"
  cp README.md LICENSE "$stage/"
  pack "conto-$version-$arch"
  [ -z "$rpm_arch" ] ||
    bash tools/rpm.sh "$dist" "$repo" "$work/$arch-root" "$rpm_arch"
}

# windows TRIPLET: the Windows archive and installer, named by the triplet's
# processor, their texts with Windows' line ends.
windows() {
  local processor name stage
  processor=$(target_fact "$1" CMAKE_SYSTEM_PROCESSOR)
  name=conto-$version-windows-$processor
  stage=$work/stage/$name
  build_static "$name" -DCMAKE_TOOLCHAIN_FILE="$toolchains/$1.cmake"
  mkdir "$stage"
  cp "$work/$name-root/bin/conto.exe" "$stage/"
  sed 's/$/\r/' README.md >"$stage/README.txt"
  sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
  pack "$name"
  bash tools/msi.sh "$dist" "$name" "$repo" "$stage" "$processor"
}

native=$(dpkg --print-architecture)
deb "$native"
# Static and position-independent, as the cross targets with rcrt1.o are.
linux "$native" "$(rpm --eval '%{_arch}')" \
  -DCMAKE_USER_MAKE_RULES_OVERRIDE_CXX="$repo/cmake/static-pie.cmake"
# A target without a Debian architecture is a Windows one.
for triplet in $(targets); do
  arch=$(target_fact "$triplet" CONTO_DEBIAN_ARCH)
  if [ -z "$arch" ]; then
    windows "$triplet"
    continue
  fi
  [ -z "$(deb_arch "$triplet")" ] || deb "$arch"
  linux "$arch" "$(target_fact "$triplet" CONTO_RPM_ARCH)" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchains/$triplet.cmake"
done

(cd "$dist" && sha256sum -- *.deb *.rpm *.tar.gz *.zip *.msi >SHA256SUMS)
ls -l "$dist"
