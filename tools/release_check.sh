#!/usr/bin/env bash
# What `make release` put in DIST, tried as its users would: SHA256SUMS
# checks every file and names all of them; each static archive and each .deb
# is unpacked, lintian has nothing to say about the .deb, and the program
# inside answers the sessions of installed_program.sh (under qemu-user, a
# .deb's dynamic program against the cross toolchain's libraries) and its
# manual pages render; the Windows archive's program answers them under
# wine64, with its texts in CRLF. Then the release is made again from the
# last commit, in a fresh clone in a folder with blanks: every file must be
# the same bytes. Uncommitted changes are not looked at: commit first.
# Usage: release_check.sh DIST NO_DEB TRIPLET... (as for tools/release.sh)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
no_deb=$2
shift 2
rm -rf "$repo/build-release-check"
work=$repo/build-release-check
mkdir -p "$work"
source "$repo/tests/installed_program.sh"
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)

(cd "$dist" && sha256sum --quiet -c SHA256SUMS)
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)
present=$(ls "$dist" | grep -vx SHA256SUMS)
[ "$listed" = "$present" ] ||
  { echo "SHA256SUMS lists:" $listed "; $dist has:" $present; exit 1; }

# emulator TRIPLET: the qemu-user program its toolchain file names.
emulator() {
  sed -n 's/^set(CONTO_QEMU \(.*\))$/\1/p' "$repo/cmake/toolchains/$1.cmake"
}

# check_linux ARCH [COMMAND...]: the archive and the .deb of ARCH, their
# programs started through COMMAND (an emulator, with its options for the
# .deb's dynamic program after a --).
check_linux() {
  local arch=$1 name=conto-$version-$1 deb=$dist/conto_${version}_$1.deb
  local tar_command=()
  shift
  while (($#)) && [ "$1" != -- ]; do tar_command+=("$1"); shift; done
  tar -C "$work" -xzf "$dist/$name.tar.gz"
  check_installed "$work/$name" "${tar_command[@]}"
  for file in README.md LICENSE; do
    cmp "$repo/$file" "$work/$name/$file"
  done
  [[ " $no_deb " == *" $arch "* ]] && return
  dpkg-deb -x "$deb" "$work/deb-$arch"
  check_installed "$work/deb-$arch/usr" "${tar_command[@]}" "${@:2}"
  bash "$repo/tools/lintian_silent.sh" "$deb"
}

check_linux "$(dpkg --print-architecture)"
for triplet in "$@"; do
  case $triplet in
    *-mingw32)
      name=conto-$version-windows-x86_64
      (cd "$work" && unzip -q "$dist/$name.zip")
      sed 's/$/\r/' "$repo/README.md" | cmp - "$work/$name/README.txt"
      sed 's/$/\r/' "$repo/LICENSE" | cmp - "$work/$name/LICENSE.txt"
      # One wineserver for every run, in a prefix of its own.
      export WINEPREFIX=$work/wine WINEDEBUG=-all PATH=/usr/lib/wine:$PATH
      mkdir -p "$WINEPREFIX" && wineserver -p
      trap 'wineserver -k' EXIT
      wine64 wineboot --init >"$work/wineboot.log" 2>&1 ||
        { cat "$work/wineboot.log"; exit 1; }
      check_sessions --crlf wine64 "$work/$name/conto.exe" ;;
    *)
      # The cross toolchain's libraries alone: this machine's cache of
      # libraries would also offer the architecture's own, whose libc does
      # not go with the toolchain's loader.
      qemu=$(emulator "$triplet")
      check_linux "$(dpkg-architecture -t"$triplet" -qDEB_HOST_ARCH 2>/dev/null)" \
        "$qemu" -- -L "/usr/$triplet" -E "LD_LIBRARY_PATH=/usr/$triplet/lib" ;;
  esac
  echo "release: $triplet's artefacts run"
done

# The same release again, from the last commit, in a fresh clone elsewhere.
clone="$work/the other clone/conto"
git clone -q --no-checkout "$repo" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
(cd "$clone" && make release >/dev/null)
diff -r -q "$dist" "$clone/dist" ||
  { echo "the release of the last commit made elsewhere differs from $dist"; exit 1; }
echo "release: every artefact runs, and the same commit makes the same bytes elsewhere"
