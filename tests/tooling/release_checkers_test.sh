#!/usr/bin/env bash
# The release's checkers, tried without a release: first on small artefacts
# made here that they must pass, then on each fault of the table below, which
# each must reject with its own message. A checker that lets one through has
# gone blind. Needs gcc, dpkg-deb, readelf and the wasm32 toolchain, not rpm
# or wixl.
# Usage: release_checkers_test.sh
set -euo pipefail
source "$(dirname "$0")/../../release/release_contents.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)
arch=$(dpkg --print-architecture)
name=conto-$version-$arch

# The README names the released targets whose static programs are
# position-independent.
pie_arch() { [ "$(target_fact "$1" static_pie)" = no ] || echo "$2"; }
readme_pie() {
  local listed expected
  listed=$(sed -n 's/.*(position-independent on \([^)]*\)).*/\1/p' "$1" |
    sed 's/, \| and /\n/g' | sort)
  expected=$( { echo "$arch"; each_target : pie_arch; } | sort)
  is "the README's position-independent targets" "$listed" "$expected"
}

# A link map of a static program's libraries, as the linker writes it: the
# C library's start, and libstdc++'s parser of floating-point numbers.
printf '%s(libc-start.o)\n%s(floating_from_chars.o)\n' \
  "$(gcc -print-file-name=libc.a)" "$(g++ -print-file-name=libstdc++.a)" \
  >"$scratch/conto.map"

# release FAULT: in $dist, the archive and the .deb of this machine and the
# source that their notices offer, with FAULT (none for a sound release).
release() {
  local tree=$scratch/$1 page_version=$version source
  dist=$tree/dist
  mkdir -p "$dist/source" "$tree/$name/bin" "$tree/deb/DEBIAN" \
    "$tree/deb/usr/bin" "$tree/deb/usr/share/doc/conto"
  if [ "$1" = interpreter ]; then
    echo 'int main(void) { return 0; }' | gcc -x c -pie -fPIE -o "$tree/$name/bin/conto" -
  else
    echo 'int main(void) { return 0; }' | gcc -x c -static-pie -o "$tree/$name/bin/conto" -
  fi
  cp "$tree/$name/bin/conto" "$tree/deb/usr/bin/"
  for page in man1 it/man1; do
    [ "$1/$page" != other-version/it/man1 ] || page_version=0.9.0
    mkdir -p "$tree/$name/share/man/$page" "$tree/deb/usr/share/man/$page"
    printf '.TH CONTO 1 2026-01-01 "conto %s" "conto"\n' "$page_version" \
      >"$tree/$name/share/man/$page/conto.1"
    { cat "$tree/$name/share/man/$page/conto.1"
      [ "$1/$page" != manual-differs/man1 ] || echo '.SH OTHER'
    } | gzip -9 -n >"$tree/deb/usr/share/man/$page/conto.1.gz"
  done
  cp "$repo/README.md" "$repo/LICENSE" "$tree/$name/"
  # The offered source: a .dsc and the one file that it names.
  source=$(bash "$repo/release/notices.sh" sources "$scratch/conto.map")
  source=${source%%=*}_${source#*=}
  echo orig >"$dist/source/$source.orig.tar.xz"
  printf 'Files:\n %s 5 %s.orig.tar.xz\nChecksums-Sha256:\n %s 5 %s.orig.tar.xz\n' \
    "$(md5sum <"$dist/source/$source.orig.tar.xz" | cut -d ' ' -f 1)" "$source" \
    "$(sha256sum <"$dist/source/$source.orig.tar.xz" | cut -d ' ' -f 1)" \
    "$source" >"$dist/source/$source.dsc"
  bash "$repo/release/notices.sh" text "$scratch/conto.map" \
    "conto $version, the static program for $arch: notices" "$dist/source" \
    >"$tree/$name/NOTICES"
  [ "$1" != source-missing ] || rm "$dist/source/$source.dsc"
  [ "$1" != licence-text ] ||
    sed -i '/^== \/usr\/share\/common-licenses\/LGPL-2.1/,$d' "$tree/$name/NOTICES"
  tar -C "$tree" -czf "$dist/$name.tar.gz" "$name"
  [ "$1" = file-lacking ] || echo copyright >"$tree/deb/usr/share/doc/conto/copyright"
  echo changelog | gzip -9 -n >"$tree/deb/usr/share/doc/conto/changelog.gz"
  printf 'Package: conto\nVersion: %s\nArchitecture: %s\nMaintainer: m <m@example.org>\nDescription: d\n' \
    "$version" "$arch" >"$tree/deb/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$tree/deb" "$dist/conto_${version}_$arch.deb" >/dev/null
}

# checked FAULT: what the checkers say of a release with FAULT.
checked() {
  release "$1"
  work=$scratch/$1/work
  mkdir "$work"
  (linux "$arch" '' "$arch" "$(machine "$(command -v dpkg)")" yes && sources) 2>&1
}

readme_pie "$repo/README.md"
said=$(checked none) || { echo "$said"; echo "the checkers reject a sound release"; exit 1; }

# FAULT | what the checker must say
controls="interpreter | the ELF type of $name's program is 'DYN with an interpreter', not 'DYN'
other-version | the version of $name.tar.gz's manual-it is '0.9.0', not '$version'
manual-differs | manual of $scratch/manual-differs/work/$arch/deb is not that of $scratch/manual-differs/work/$arch/archive/$name
file-lacking | the files of conto_${version}_$arch.deb differ from those expected:
source-missing | the notices offer source/glibc_
licence-text | /NOTICES names LGPL-2.1 without its text"
while IFS='|' read -r fault message; do
  fault=${fault% } message=${message# }
  if said=$(checked "$fault"); then
    echo "$fault: the checkers pass it"
    exit 1
  fi
  [[ $said == *"$message"* ]] ||
    { echo "$fault: the checkers say, not '$message':"; echo "$said"; exit 1; }
done <<<"$controls"

# The README's list against the facts, when they differ.
sed 's/(position-independent on amd64, /(position-independent on /' \
  "$repo/README.md" >"$scratch/README.md"
said=$( (readme_pie "$scratch/README.md") 2>&1) &&
  { echo "a README that leaves out amd64 passes"; exit 1; }
[[ $said == *"the README's position-independent targets differ"* ]] ||
  { echo "$said"; exit 1; }

# Real links, and their maps, of a program that reads a float as conto's
# parser does (where libc++ has no from_chars for float, strtof stands in)
# and computes with long double: GNU ld's of a static program, and wasm-ld's
# of one for WASI, in which an archive member that holds code alone stands
# in lines whose address is -. Its own object is named relatively, as
# conto's are.
cat >"$scratch/reads.cc" <<'PROGRAM'
#include <charconv>
#include <cstdlib>
#include <string>
int main(int argc, char** argv) {
  float value = 0;
#if defined(__wasi__)
  value = std::strtof(argv[0], nullptr);
#else
  std::from_chars(argv[0], argv[0] + argc, value);
#endif
  long double wide = value;
  return static_cast<int>(std::to_string(wide * argc).size());
}
PROGRAM
(cd "$scratch" && g++ -std=c++17 -c reads.cc -o reads.o &&
  g++ -static reads.o -o reads -Wl,-Map=gnu.map &&
  clang++-14 --target=wasm32-wasi -fno-exceptions -std=c++17 -c reads.cc \
    -o reads.wasm.o &&
  clang++-14 --target=wasm32-wasi reads.wasm.o -o reads.wasm \
    -Wl,-Map=wasm.map)

# The notices of each real link name every Debian package that provided a
# file the link took, as dpkg tells it of each archive and object that the
# map names anywhere: none lost, whatever notices.sh reads of the map.
map_packages() {
  grep -o '/[^ ():]*\.[ao]\b' "$1" | sort -u | xargs -d '\n' realpath -s |
    xargs dpkg -S | sed 's/: .*//; s/, /\n/g' | sort -u
}
for map in gnu.map wasm.map; do
  is "the packages in the notices of $map" "$(bash "$repo/release/notices.sh" \
    text "$scratch/$map" title "$scratch/none/dist/source" |
    sed -n 's/^== \([^ /]*\) [0-9].*/\1/p' | sort)" \
    "$(map_packages "$scratch/$map")"
done

# release/components' patterns stay patterns in a folder that holds a file
# that one of them matches.
printf '%s(addtf3.o)\n' "$(gcc -print-file-name=libgcc.a)" >"$scratch/soft-fp.map"
touch "$scratch/libgcc.a(other_tf2.o)"
[[ $(cd "$scratch" && bash "$repo/release/notices.sh" licence soft-fp.map) == \
  *'LGPL-2.1-or-later WITH GCC-exception-2.0'* ]] ||
  { echo "notices.sh misses the soft-fp of libgcc.a(addtf3.o)"; exit 1; }
echo "release checkers: each fault rejected"
