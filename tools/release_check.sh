#!/usr/bin/env bash
# What `make release` put in DIST, tried as its users would: SHA256SUMS
# checks every file and names all of them; each static archive and each .deb
# is unpacked, lintian has nothing to say about the .deb, and the program
# inside answers the sessions of installed_program.sh (under qemu-user, a
# .deb's dynamic program against the cross toolchain's libraries) and its
# manual pages render; each Windows archive's program answers them under
# wine (tests/under_wine.sh), with its texts in CRLF. Then the release is made again from the
# last commit, in a fresh clone in a folder with blanks: every file must be
# the same bytes. Uncommitted changes are not looked at: commit first.
# Usage: release_check.sh DIST
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
rm -rf "$repo/build-release-check"
work=$repo/build-release-check
mkdir -p "$work"
source "$repo/tests/installed_program.sh"
source "$repo/tools/targets.sh"
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)

(cd "$dist" && sha256sum --quiet -c SHA256SUMS)
listed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)
present=$(ls "$dist" | grep -vx SHA256SUMS)
[ "$listed" = "$present" ] ||
  { echo "SHA256SUMS lists:" $listed "; $dist has:" $present; exit 1; }

# check_linux ARCH WITH_DEB [COMMAND...]: the archive of ARCH and, if
# WITH_DEB is true, its .deb, their programs started through COMMAND (an
# emulator, with its options for the .deb's dynamic program after a --).
check_linux() {
  local arch=$1 with_deb=$2 name=conto-$version-$1
  local deb=$dist/conto_${version}_$1.deb tar_command=()
  shift 2
  while (($#)) && [ "$1" != -- ]; do tar_command+=("$1"); shift; done
  tar -C "$work" -xzf "$dist/$name.tar.gz"
  check_installed "$work/$name" "${tar_command[@]}"
  for file in README.md LICENSE; do
    cmp "$repo/$file" "$work/$name/$file"
  done
  $with_deb || return 0
  dpkg-deb -x "$deb" "$work/deb-$arch"
  check_installed "$work/deb-$arch/usr" "${tar_command[@]}" "${@:2}"
  bash "$repo/tools/lintian_silent.sh" "$deb"
}

check_linux "$(dpkg --print-architecture)" true
# A target without a Debian architecture is a Windows one.
for triplet in $(targets); do
  arch=$(target_fact "$triplet" CONTO_DEBIAN_ARCH)
  if [ -z "$arch" ]; then
    name=conto-$version-windows-$(target_fact "$triplet" CMAKE_SYSTEM_PROCESSOR)
    (cd "$work" && unzip -q "$dist/$name.zip")
    sed 's/$/\r/' "$repo/README.md" | cmp - "$work/$name/README.txt"
    sed 's/$/\r/' "$repo/LICENSE" | cmp - "$work/$name/LICENSE.txt"
    check_sessions --crlf bash "$repo/tests/under_wine.sh" "$work/wine-$triplet" \
      "$(target_fact "$triplet" CONTO_WINE_PROGRAM)" \
      "$work/$name/conto.exe"
  else
    # The cross toolchain's libraries alone: this machine's cache of
    # libraries would also offer the architecture's own, whose libc does
    # not go with the toolchain's loader.
    with_deb=false
    [ -z "$(deb_arch "$triplet")" ] || with_deb=true
    check_linux "$arch" "$with_deb" "$(target_fact "$triplet" CONTO_QEMU)" -- \
      -L "/usr/$triplet" -E "LD_LIBRARY_PATH=/usr/$triplet/lib"
  fi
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
