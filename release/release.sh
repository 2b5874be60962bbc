#!/usr/bin/env bash
# Fills DIST with what a release of the last commit publishes, made in a
# fresh clone of it in build-release/source, with the time stamps of
# SOURCE_DATE_EPOCH, which make gives: release/README.md lists it, and how
# the same commit gives the same bytes.
# Usage: release.sh DIST
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?the time stamps, as make release gives them}"
shopt -s inherit_errexit
umask 022
export LC_ALL=C TZ=UTC
tree=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$1" "$tree/build-release"
mkdir -p "$1" "$tree/build-release/stage"
dist=$(cd "$1" && pwd)
work=$tree/build-release
repo=$work/source
bash "$tree/release/clone.sh" "$repo"
cd "$repo"
version=$(dpkg-parsechangelog -SVersion)
source release/targets.sh
cross=(-DCMAKE_TOOLCHAIN_FILE="$repo/release/cross/toolchain.cmake")

# deb ARCH: the package, cross-built when ARCH is not this machine's. The
# tests ran in make cross and make package-check: not again here.
deb() {
  DEB_BUILD_OPTIONS=nocheck make -s package BUILD="$work/deb-$1" \
    PACKAGE_FLAGS="--host-arch=$1 --build-profiles=nocheck" >/dev/null
  cp "$work/deb-$1/conto_${version}_$1.deb" "$dist/"
}

# build NAME [CMAKE_FLAG...]: the program built in build-release/NAME, with
# no path of the source or build folder in it (release_build.cmake).
build() {
  local build=$work/$1
  shift
  cmake -S "$repo" -B "$build" -DBUILD_TESTING=OFF -DCONTO_BENCH=OFF "$@" \
    -DCMAKE_PROJECT_INCLUDE="$repo/release/release_build.cmake" >/dev/null
  cmake --build "$build" --parallel "$(nproc)" >/dev/null
}

# build_static NAME [CMAKE_FLAG...]: the program built statically, and
# installed stripped into the prefix build-release/NAME-root.
build_static() {
  build "$@"
  cmake --install "$work/$1" --prefix "$work/$1-root" --strip >/dev/null
}

# pack NAME: build-release/stage/NAME as DIST/NAME.tar.gz, or as DIST/NAME.zip
# for Windows and the page.
pack() {
  local name=$1
  find "$work/stage/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  case $name in
    *-windows-* | *-web)
      (cd "$work/stage" && find "$name" | sort | zip -X -q -9 -@ "$dist/$name.zip") ;;
    *)
      tar -C "$work/stage" --sort=name --owner=0 --group=0 --numeric-owner \
        --mode=u=rwX,go=rX --mtime="@$SOURCE_DATE_EPOCH" --format=gnu \
        -cf - "$name" | gzip -9 -n >"$dist/$name.tar.gz" ;;
  esac
}

# notices NAME TITLE: the notices of the program built in build-release/NAME
# under TITLE, the sources that they offer fetched into DIST/source first.
notices() {
  local sources
  mapfile -t sources < <(bash release/notices.sh sources "$work/$1/conto.map")
  bash release/corresponding_source.sh fetch "$dist/source" "$work/apt" "${sources[@]}"
  bash release/notices.sh text "$work/$1/conto.map" "$2" "$dist/source"
}

# linux ARCH RPMARCH [CMAKE_FLAG...]: the static binary archive for ARCH, and
# its .rpm unless RPMARCH is empty; the notices go with the installed program.
linux() {
  local arch=$1 rpm_arch=$2 stage=$work/stage/conto-$version-$1 topdir
  shift 2
  build_static "$arch" "$@"
  notices "$arch" "conto $version, the static program for $arch: notices" \
    >"$work/$arch-root/NOTICES"
  cp -R "$work/$arch-root" "$stage"
  cp README.md LICENSE "$stage/"
  pack "conto-$version-$arch"
  [ -n "$rpm_arch" ] || return 0
  # rpmbuild's own folders in a scratch folder of the system's: its handling
  # of documents fails on a path with blanks.
  topdir=$(mktemp -d)
  rpmbuild -bb --quiet --target "$rpm_arch" --define "_topdir $topdir" \
    --define "conto_version $version" --define "conto_root $work/$arch-root" \
    --define "conto_source $repo" --define "conto_licence $(bash \
      release/notices.sh licence "$work/$arch/conto.map")" \
    release/conto.rpmbuild >"$work/$arch-rpm.log" 2>&1 ||
    { cat "$work/$arch-rpm.log" >&2; exit 1; }
  mv "$topdir/RPMS/$rpm_arch/conto-$version-1.$rpm_arch.rpm" "$dist/"
  rm -rf "$topdir"
}

# windows TARGET: the Windows archive and installer, named by the target's
# processor, their texts with Windows' line ends.
windows() {
  local processor name stage
  processor=$(target_fact "$1" processor)
  name=$(windows_name "$1" "$version")
  stage=$work/stage/$name
  build_static "$name" "${cross[@]}" -DCONTO_CROSS_TARGET="$1"
  mkdir "$stage"
  cp "$work/$name-root/bin/conto.exe" "$stage/"
  sed 's/$/\r/' README.md >"$stage/README.txt"
  sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
  notices "$name" "conto $version, the program for Windows on $processor: notices" |
    sed 's/$/\r/' >"$stage/NOTICES.txt"
  pack "$name"
  bash release/msi.sh "$dist" "$name" "$repo" "$stage" "$processor"
}

# wasm: the program for any WASI runtime, as make wasm builds it (its
# preset), and the page (web/), which runs the page's copy of it, made able
# to wait for input; the page's notices, of the same libraries, beside both.
wasm() {
  local name=conto-$version-wasm32-wasi page=conto-$version-web
  build wasm32-wasi --preset wasm --no-warn-unused-cli
  cp "$work/wasm32-wasi/conto.wasm" "$dist/$name.wasm"
  bash web/build.sh "$work/wasm32-wasi" "$work/stage/$page"
  cp "$work/stage/$page/NOTICES.txt" "$dist/$name-NOTICES.txt"
  pack "$page"
}

# The .deb files, one at a time in the clone's debian/, while the static
# programs build on the other core.
native=$(dpkg --print-architecture)
deb_target() { deb "$2"; }
{
  deb "$native"
  each_target : deb_target
} &
debs_job=$!
trap 'kill "$debs_job" 2>/dev/null || true' EXIT
# Static and position-independent, as the cross targets with rcrt1.o are.
linux "$native" "$(rpm --eval '%{_arch}')" \
  -DCMAKE_USER_MAKE_RULES_OVERRIDE_CXX="$repo/release/cross/static-pie.cmake"
linux_target() {
  linux "$2" "$(target_fact "$1" rpm_arch)" "${cross[@]}" \
    -DCONTO_CROSS_TARGET="$1" \
    -DCONTO_SYSROOTS="$tree/build-sysroot"
}
each_target windows linux_target
wasm
wait "$debs_job"

# The source release: the commit's files, whatever the user's settings of
# git would convert or leave out, with the modes that git has.
git -c tar.umask=022 -c core.autocrlf=false -c core.eol=lf \
  -c core.attributesFile=/dev/null archive --format=tar \
  --prefix="conto-$version/" HEAD | gzip -9 -n >"$dist/conto-$version.tar.gz"

(cd "$dist" && find . -type f -printf '%P\n' | sort | xargs sha256sum >"$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$dist/"
ls -l "$dist" "$dist/source"
