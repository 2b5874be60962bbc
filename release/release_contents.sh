#!/usr/bin/env bash
# What `make release` put in DIST, read without running anything, for
# release/release_check.sh: SHA256SUMS checks every other file, in the strict
# form, and lists all of them; DIST holds exactly the files that the targets
# (tools/targets.sh) and the changelog's version name, and in source/ the
# Debian source packages that the notices offer, with every file that each
# .dsc names; each artefact holds exactly the files that the table below
# gives its kind, with the same bytes wherever two of a target carry the same
# one, the README and the licence as the tree has them, in CRLF on Windows;
# every version that an artefact shows (the .deb's and .rpm's fields, the
# .msi's ProductVersion, both manual pages, the notices, the source release's
# changelog) is the changelog's, as a string; each .rpm's License names conto's
# licence and every licence in its notices; each program is of its target's
# machine (CONTO_MACHINE), and each static Linux program a static-pie, ELF
# type DYN without an interpreter, unless its target's file says
# CONTO_STATIC_PIE OFF: then type EXEC.
# Usage: release_contents.sh DIST WORK (WORK emptied first)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd)
source "$repo/tools/targets.sh"
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)
native=$(dpkg --print-architecture)

# fail MESSAGE...: stops the check, saying why (on standard error, which a
# command substitution leaves alone).
fail() { echo "release-check: $*" >&2; exit 1; }

(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS)
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" | sort)
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
[ "$listed" = "$present" ] ||
  fail "SHA256SUMS does not list exactly the files of $dist:" \
    "$(diff <(echo "$listed") <(echo "$present") || true)"

# What a user gets: a line for each file, then where each kind of artefact
# holds it, under its own folder: the static archive, the .rpm, the .deb, and
# the Windows zip and installer, which hold the same; - where that kind has
# none. The .deb's program is its own, linked against Debian's libraries, and
# its copyright and changelog are Debian's.
contents='
program      bin/conto                  usr/bin/conto                     -                                 conto.exe
manual       share/man/man1/conto.1     usr/share/man/man1/conto.1.gz     usr/share/man/man1/conto.1.gz     -
manual-it    share/man/it/man1/conto.1  usr/share/man/it/man1/conto.1.gz  usr/share/man/it/man1/conto.1.gz  -
licence      LICENSE                    usr/share/licenses/conto/LICENSE  -                                 LICENSE.txt
notices      NOTICES                    usr/share/licenses/conto/NOTICES  -                                 NOTICES.txt
readme       README.md                  usr/share/doc/conto/README.md     -                                 README.txt
deb-program  -                          -                                 usr/bin/conto                     -
copyright    -                          -                                 usr/share/doc/conto/copyright     -
changelog    -                          -                                 usr/share/doc/conto/changelog.gz  -'
kinds=(archive rpm deb windows)

# column KIND: the table's files of that kind of artefact, as "FILE PATH".
column() {
  local index
  for index in "${!kinds[@]}"; do [ "${kinds[index]}" != "$1" ] || break; done
  awk -v field=$((index + 2)) 'NF && $field != "-" { print $1, $field }' \
    <<<"$contents"
}

# holds KIND FOLDER WHAT [AS]: FOLDER, where WHAT was unpacked, holds exactly
# the files of KIND, no more; each is linked as $target/FILE.AS (KIND by
# default).
holds() {
  local file path expected
  expected=$(column "$1" | awk '{ print $2 }' | sort)
  [ "$(cd "$2" && find . ! -type d | sed 's|^\./||' | sort)" = "$expected" ] ||
    fail "$3 holds other files than its kind ($1) should:" \
      "$(cd "$2" && find . ! -type d | sort | tr '\n' ' ')"
  while read -r file path; do
    ln -s "$2/$path" "$target/$file.${4:-$1}"
  done < <(column "$1")
}

# plain FILE: FILE's bytes, uncompressed.
plain() { case $1 in *.gz) gzip -dc "$1" ;; *) cat "$1" ;; esac; }

# same_bytes FILE: every copy of FILE that the target's artefacts carry has
# the same bytes, uncompressed.
same_bytes() {
  local copies=("$target/$1".*) copy
  for copy in "${copies[@]:1}"; do
    plain "$(readlink "$copy")" | cmp -s - <(plain "$(readlink "${copies[0]}")") ||
      fail "$(basename "$copy") of $target is not $(basename "${copies[0]}")"
  done
}

# machine PROGRAM: the machine that PROGRAM is for: an ELF file's class,
# byte order, machine and floating-point ABI (where its flags name one), as
# readelf says them; a Windows program's format, as objdump says it.
machine() {
  if readelf -h "$1" >/dev/null 2>&1; then
    readelf -h "$1" | awk -F': +' '
      /^ *Class:/ { class = $2 } /^ *Data:/ { sub(/.*, /, "", $2); data = $2 }
      /^ *Machine:/ { machine = $2 }
      /^ *Flags:/ { if (match($2, /[a-z]+-float ABI/)) abi = ", " substr($2, RSTART, RLENGTH) }
      END { print class ", " data ", " machine abi }'
  else
    objdump -f "$1" | sed -n 's/.*file format //p'
  fi
}

# is_machine WHAT PROGRAM EXPECTED: WHAT's PROGRAM is for the machine
# EXPECTED.
is_machine() {
  local found
  found=$(machine "$2")
  [ "$found" = "$3" ] || fail "$1's program is for $found, not $3"
}

# elf_type PROGRAM: its ELF type, and whether it asks for an interpreter.
elf_type() {
  local type
  type=$(readelf -h "$1" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
  if readelf -l "$1" | grep -q ' INTERP '; then echo "$type with an interpreter"
  else echo "$type"; fi
}

# is_version WHAT VALUE: VALUE, which WHAT shows, is the changelog's version.
is_version() { [ "$2" = "$version" ] || fail "$1 says version '$2', not $version"; }

# manual_versions AS ROOT: both manual pages, as linked in ROOT for the
# artefact AS, are of this version (the .TH line's fourth field).
manual_versions() {
  local page
  for page in manual manual-it; do
    is_version "$page of $1" "$(plain "$(readlink "$2/$page.$1")" |
      sed -n 's/^\.TH .* "conto \([^"]*\)" "[^"]*"$/\1/p')"
  done
}

# notices_title FILE: the version that the first line of a notices file
# names, "conto VERSION, ...".
notices_version() { head -n 1 "$1" | sed -n 's/^conto \([^,]*\),.*/\1/p'; }

# linux ARCH RPMARCH DEBARCH EXPECTED STATIC_PIE: the archive of ARCH, and its
# .rpm and .deb where their architectures are given, for a target whose
# programs are of machine EXPECTED, static-pie unless STATIC_PIE is OFF.
linux() {
  local arch=$1 rpm_arch=$2 deb_arch=$3 expected=$4 type=DYN
  local name=conto-$version-$1 rpm deb licences
  [ "$5" != OFF ] || type=EXEC
  target=$work/$arch
  mkdir -p "$target"
  tar -C "$target" -xzf "$dist/$name.tar.gz"
  [ "$(ls "$target")" = "$name" ] || fail "$name.tar.gz holds more than $name/"
  holds archive "$target/$name" "$name.tar.gz"
  cmp "$repo/README.md" "$target/readme.archive"
  cmp "$repo/LICENSE" "$target/licence.archive"
  manual_versions archive "$target"
  is_version "the notices of $name" "$(notices_version "$target/notices.archive")"
  if [ -n "$rpm_arch" ]; then
    rpm=conto-$version-1.$rpm_arch.rpm
    mkdir "$target/rpm"
    (cd "$target/rpm" && rpm2cpio "$dist/$rpm" | cpio -idm --quiet)
    holds rpm "$target/rpm" "$rpm"
    manual_versions rpm "$target"
    is_version "$rpm" "$(rpm -qp --qf '%{VERSION}' "$dist/$rpm")"
    [ "$(rpm -qp --qf '%{RELEASE} %{ARCH}' "$dist/$rpm")" = "1 $rpm_arch" ] ||
      fail "$rpm is not release 1 for $rpm_arch"
    # Every licence that the notices name, and conto's: no other.
    licences=$( { echo MIT; sed -n 's/^Licence: //p' "$target/notices.rpm"; } |
      sed 's/ AND /\n/g' | sort -u)
    [ "$(rpm -qp --qf '%{LICENSE}' "$dist/$rpm" | sed 's/ AND /\n/g' | sort)" = \
      "$licences" ] ||
      fail "$rpm's License, $(rpm -qp --qf '%{LICENSE}' "$dist/$rpm"), does" \
        "not name each licence of its notices:" $licences
  fi
  if [ -n "$deb_arch" ]; then
    deb=conto_${version}_$deb_arch.deb
    dpkg-deb -x "$dist/$deb" "$target/deb"
    holds deb "$target/deb" "$deb"
    manual_versions deb "$target"
    is_version "$deb" "$(dpkg-deb -f "$dist/$deb" Version)"
    [ "$(dpkg-deb -f "$dist/$deb" Architecture)" = "$deb_arch" ] ||
      fail "$deb is not for $deb_arch"
    is_machine "$deb" "$target/deb-program.deb" "$expected"
  fi
  for file in program manual manual-it notices; do same_bytes "$file"; done
  is_machine "$name" "$target/program.archive" "$expected"
  [ "$(elf_type "$target/program.archive")" = "$type" ] ||
    fail "$name's program is ELF type $(elf_type "$target/program.archive"), not $type"
}

# windows TRIPLET: the zip and the installer of a Windows target.
windows() {
  local name expected folder
  expected=$(target_fact "$1" CONTO_MACHINE)
  name=$(windows_name "$1" "$version")
  target=$work/$name
  mkdir -p "$target/zip" "$target/msi"
  (cd "$target/zip" && unzip -q "$dist/$name.zip")
  [ "$(ls "$target/zip")" = "$name" ] || fail "$name.zip holds more than $name/"
  holds windows "$target/zip/$name" "$name.zip" zip
  # The installer's files stand in one folder, conto (msiextract puts it in
  # Program Files, or at the top for 64-bit Windows' own folder).
  msiextract -C "$target/msi" "$dist/$name.msi" >/dev/null
  folder=$(find "$target/msi" -type f -printf '%h\n' | sort -u)
  [[ $folder == */conto && $folder != *$'\n'* ]] ||
    fail "$name.msi installs into other folders than one conto: $folder"
  holds windows "$folder" "$name.msi" msi
  for file in program licence notices readme; do same_bytes "$file"; done
  sed 's/$/\r/' "$repo/README.md" | cmp - "$target/readme.zip"
  sed 's/$/\r/' "$repo/LICENSE" | cmp - "$target/licence.zip"
  sed 's/\r$//; s/$/\r/' "$target/notices.zip" | cmp -s - "$target/notices.zip" ||
    fail "$name's NOTICES.txt has lines without CRLF"
  is_version "the notices of $name" \
    "$(notices_version "$target/notices.zip" | tr -d '\r')"
  is_version "$name.msi's ProductVersion" "$(msiinfo export "$dist/$name.msi" \
    Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')"
  is_machine "$name" "$target/program.zip" "$expected"
}

# windows_names TRIPLET, linux_names TRIPLET ARCH: the files of a target.
windows_names() {
  local name
  name=$(windows_name "$1" "$version")
  echo "$name.zip"
  echo "$name.msi"
}
linux_names() {
  local rpm_arch
  [ -z "$(deb_arch "$1")" ] || echo "conto_${version}_$2.deb"
  echo "conto-$version-$2.tar.gz"
  rpm_arch=$(target_fact "$1" CONTO_RPM_ARCH)
  [ -z "$rpm_arch" ] || echo "conto-$version-1.$rpm_arch.rpm"
}

# The file names that the targets and the version give, beside source/.
expected_names() {
  echo "conto-$version.tar.gz"
  echo "conto_${version}_$native.deb"
  echo "conto-$version-$native.tar.gz"
  echo "conto-$version-1.$(rpm --eval '%{_arch}').rpm"
  each_target windows_names linux_names
}
[ "$(grep -v '^source/' <<<"$present")" = "$(expected_names | sort)" ] ||
  fail "$dist does not hold the files of version $version:" \
    "$(diff <(expected_names | sort) <(grep -v '^source/' <<<"$present") || true)"

# linux_target TRIPLET ARCH: linux for a target, by its facts.
linux_target() {
  linux "$2" "$(target_fact "$1" CONTO_RPM_ARCH)" "$(deb_arch "$1")" \
    "$(target_fact "$1" CONTO_MACHINE)" "$(target_fact "$1" CONTO_STATIC_PIE)"
}
# This machine's own programs are of its architecture: dpkg's is.
linux "$native" "$(rpm --eval '%{_arch}')" "$native" \
  "$(machine "$(command -v dpkg)")" ON
each_target windows linux_target

# source/: the source packages that the notices offer, each by its .dsc and
# that file's SHA-256, complete by the .dsc's checksums, and nothing else;
# and every program's notices name fast_float, which libstdc++'s parser of
# floating-point numbers carries into each.
offers=$(cat "$work"/*/notices.* | tr -d '\r' |
  sed -n 's/^Corresponding source: \(.*\) SHA-256 \([0-9a-f]*\)$/\1 \2/p' | sort -u)
offered=$(while read -r dsc sum; do
    [ -n "$dsc" ] || continue
    [ -f "$dist/$dsc" ] || fail "the notices offer $dsc, which $dist lacks"
    [ "$(sha256sum <"$dist/$dsc" | cut -d ' ' -f 1)" = "$sum" ] ||
      fail "the notices offer $dsc by SHA-256 $sum, which it does not have"
    bash "$repo/release/corresponding_source.sh" check "$dist/$dsc" ||
      fail "$dsc is not complete"
    echo "$dsc"
    sed -n '/^Files:/,/^[^ ]/s|^ [0-9a-f]\{32\} [0-9]* |source/|p' "$dist/$dsc"
  done <<<"$offers" | sort -u)
[ "$(grep '^source/' <<<"$present")" = "$offered" ] ||
  fail "$dist/source does not hold exactly the sources that the notices offer:" \
    "$(diff <(echo "$offered") <(grep '^source/' <<<"$present") || true)"
for notices in "$work"/*/notices.*; do
  grep -q '^== fast_float' "$notices" ||
    fail "$(readlink "$notices") does not name fast_float"
done
echo "release: every artefact holds what its kind should, of version $version," \
  "each program of its target's machine"
