#!/usr/bin/env bash
# What `make release` put in DIST, read without running anything, as
# release/README.md lists it. Sourced, it only defines the checks, for
# tests/tooling/release_checkers_test.sh to try on small artefacts of its
# own; each reads $repo, $dist, $work and $version.
# Usage: release_contents.sh DIST WORK (WORK emptied first)
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/release/targets.sh"

# On standard error, which a command substitution leaves alone, under the
# name of the check that sourced this file (cross/program_check.sh's).
fail() { echo "${checker:-release-check}: $*" >&2; exit 1; }

# Where each kind of artefact holds each file that a user gets, - where it
# has none. The .deb's program is its own, linked against Debian's libraries.
contents='
file         archive                    rpm                               deb                               windows      web
program      bin/conto                  usr/bin/conto                     -                                 conto.exe    -
manual       share/man/man1/conto.1     usr/share/man/man1/conto.1.gz     usr/share/man/man1/conto.1.gz     -            -
manual-it    share/man/it/man1/conto.1  usr/share/man/it/man1/conto.1.gz  usr/share/man/it/man1/conto.1.gz  -            -
licence      LICENSE                    usr/share/licenses/conto/LICENSE  -                                 LICENSE.txt  LICENSE.txt
notices      NOTICES                    usr/share/licenses/conto/NOTICES  -                                 NOTICES.txt  NOTICES.txt
readme       README.md                  usr/share/doc/conto/README.md     -                                 README.txt   -
deb-program  -                          -                                 usr/bin/conto                     -            -
copyright    -                          -                                 usr/share/doc/conto/copyright     -            -
changelog    -                          -                                 usr/share/doc/conto/changelog.gz  -            -
page         -                          -                                 -                                 -            index.html'

# path KIND [FILE]: where KIND holds FILE, - where it has none; with no
# FILE, every file that it holds.
path() {
  awk -v kind="$1" -v file="${2-}" '
    NR == 2 { for (i = 1; i <= NF; i++) if ($i == kind) k = i }
    NR > 2 && (file == "" ? $k != "-" : $1 == file) { print $k }' <<<"$contents"
}

# holds KIND DIR WHAT: DIR, where WHAT was unpacked, holds exactly KIND's files.
holds() {
  is "the files of $3" "$(cd "$2" && find . ! -type d -printf '%P\n' | sort)" \
    "$(path "$1" | sort)"
}

# plain DIR KIND FILE: FILE's bytes as KIND holds it under DIR, uncompressed.
plain() {
  local file
  file=$1/$(path "$2" "$3")
  case $file in *.gz) gzip -dc "$file" ;; *) cat "$file" ;; esac
}

# same FILE DIR KIND...: FILE has the same bytes in each DIR whose KIND holds it.
same() {
  local file=$1 first=$2 kind=$3
  shift 3
  while (($#)); do
    [ "$(path "$2" "$file")" = - ] || cmp -s <(plain "$first" "$kind" "$file") \
      <(plain "$1" "$2" "$file") || fail "$file of $1 is not that of $first"
    shift 2
  done
}

# is WHAT FOUND EXPECTED: WHAT, found to be FOUND, is EXPECTED.
is() {
  [ "$2" != "$3" ] || return 0
  if [[ $2$3 == *$'\n'* ]]; then fail "$1 differ from those expected:" "$(diff <(echo "$3") <(echo "$2"))"
  else fail "$1 is '$2', not '$3'"; fi
}

# machine PROGRAM: an ELF file's class, byte order, machine and
# floating-point ABI (where its flags name one), as readelf says them; a
# WebAssembly module's version, from its header; a Windows program's format,
# as objdump says it.
machine() {
  if [ "$(od -An -tx1 -N4 "$1" | tr -d ' ')" = 0061736d ]; then
    echo "WebAssembly, version $(od -An -tu4 -j4 -N4 --endian=little "$1" | tr -d ' ')"
  elif readelf -h "$1" >/dev/null 2>&1; then
    readelf -h "$1" | awk -F': +' '
      /^ *Class:/ { class = $2 } /^ *Data:/ { sub(/.*, /, "", $2); data = $2 }
      /^ *Machine:/ { machine = $2 }
      /^ *Flags:/ { if (match($2, /[a-z]+-float ABI/)) abi = ", " substr($2, RSTART, RLENGTH) }
      END { print class ", " data ", " machine abi }'
  else
    objdump -f "$1" | sed -n 's/.*file format //p'
  fi
}

# elf_type PROGRAM: its ELF type, and whether it asks for an interpreter.
elf_type() {
  readelf -h "$1" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p' | tr -d '\n'
  ! readelf -l "$1" | grep -q ' INTERP ' || echo -n ' with an interpreter'
  echo
}

# pie_type STATIC_PIE: what elf_type says of a static program of a target
# whose static_pie fact is STATIC_PIE.
pie_type() { if [ "$1" = yes ]; then echo DYN; else echo EXEC; fi; }

# versions WHAT DIR KIND: the version that both manual pages show (the .TH
# line's fourth field), and the notices where KIND holds them.
versions() {
  local page
  for page in manual manual-it; do
    [ "$(path "$3" "$page")" = - ] || is "the version of $1's $page" \
      "$(plain "$2" "$3" "$page" | sed -n 's/^\.TH .* "conto \([^"]*\)" "[^"]*"$/\1/p')" "$version"
  done
  [ "$(path "$3" notices)" = - ] || is "the version of $1's notices" \
    "$(plain "$2" "$3" notices | sed -n '1s/^conto \([^,]*\),.*/\1/p')" "$version"
}

# linux ARCH RPMARCH DEBARCH MACHINE STATIC_PIE: the archive of ARCH, and its
# .rpm and .deb where their architectures are given, for a target whose
# programs are for MACHINE, static-pie where STATIC_PIE is yes.
linux() {
  local name=conto-$version-$1 at=$work/$1 rpm deb licences kinds
  mkdir -p "$at/archive"
  tar -C "$at/archive" -xzf "$dist/$name.tar.gz"
  is "what $name.tar.gz holds at its top" "$(ls "$at/archive")" "$name"
  holds archive "$at/archive/$name" "$name.tar.gz"
  kinds=("$at/archive/$name" archive)
  cmp "$repo/README.md" "$at/archive/$name/README.md"
  cmp "$repo/LICENSE" "$at/archive/$name/LICENSE"
  versions "$name.tar.gz" "${kinds[@]}"
  is "the machine of $name's program" "$(machine "$at/archive/$name/bin/conto")" "$4"
  is "the ELF type of $name's program" "$(elf_type "$at/archive/$name/bin/conto")" \
    "$(pie_type "$5")"
  if [ -n "$2" ]; then
    rpm=$dist/conto-$version-1.$2.rpm
    mkdir "$at/rpm"
    rpm2cpio "$rpm" | cpio -idm --quiet -D "$at/rpm"
    holds rpm "$at/rpm" "${rpm##*/}"
    versions "${rpm##*/}" "$at/rpm" rpm
    is "${rpm##*/}'s version, release and architecture" \
      "$(rpm -qp --qf '%{VERSION} %{RELEASE} %{ARCH}' "$rpm")" "$version 1 $2"
    # conto's licence and every one that the notices name: no other.
    licences=$( { echo MIT; sed -n 's/^Licence: //p' "$at/rpm/usr/share/licenses/conto/NOTICES"; } |
      sed 's/ AND /\n/g' | sort -u)
    is "${rpm##*/}'s License" \
      "$(rpm -qp --qf '%{LICENSE}' "$rpm" | sed 's/ AND /\n/g' | sort)" "$licences"
    kinds+=("$at/rpm" rpm)
  fi
  if [ -n "$3" ]; then
    deb=$dist/conto_${version}_$3.deb
    dpkg-deb -x "$deb" "$at/deb"
    holds deb "$at/deb" "${deb##*/}"
    versions "${deb##*/}" "$at/deb" deb
    is "${deb##*/}'s version and architecture" \
      "$(dpkg-deb -W --showformat="\${Version} \${Architecture}" "$deb")" "$version $3"
    is "the machine of ${deb##*/}'s program" "$(machine "$at/deb/usr/bin/conto")" "$4"
    kinds+=("$at/deb" deb)
  fi
  for file in program manual manual-it notices; do same "$file" "${kinds[@]}"; done
}

# windows TARGET: the zip and the installer of a Windows target, whose
# files stand in one folder named conto (msiextract puts it in Program
# Files, or at the top for 64-bit Windows' own folder).
windows() {
  local name at folder file
  name=$(windows_name "$1" "$version")
  at=$work/$name
  mkdir -p "$at/msi"
  unzip -q "$dist/$name.zip" -d "$at/zip"
  is "what $name.zip holds at its top" "$(ls "$at/zip")" "$name"
  holds windows "$at/zip/$name" "$name.zip"
  msiextract -C "$at/msi" "$dist/$name.msi" >/dev/null
  folder=$(find "$at/msi" -type f -printf '%h\n' | sort -u)
  [[ $folder == */conto && $folder != *$'\n'* ]] ||
    fail "$name.msi installs into other folders than one conto: $folder"
  holds windows "$folder" "$name.msi"
  for file in program licence notices readme; do
    same "$file" "$at/zip/$name" windows "$folder" windows
  done
  sed 's/$/\r/' "$repo/README.md" | cmp - "$folder/README.txt"
  sed 's/$/\r/' "$repo/LICENSE" | cmp - "$folder/LICENSE.txt"
  sed 's/\r$//; s/$/\r/' "$folder/NOTICES.txt" | cmp -s - "$folder/NOTICES.txt" ||
    fail "$name's NOTICES.txt has lines without CRLF"
  versions "$name" "$folder" windows
  is "$name.msi's ProductVersion" "$(msiinfo export "$dist/$name.msi" Property |
    tr -d '\r' | sed -n 's/^ProductVersion\t//p')" "$version"
  is "the machine of $name's program" "$(machine "$folder/conto.exe")" \
    "$(target_fact "$1" machine)"
}

# element PAGE START: what the page holds between the first line that starts
# with START and the next line that closes a script or a style, which
# web/build.sh writes so.
element() {
  awk -v start="$2" '!inside && index($0, start) == 1 { inside = 1; next }
    inside && /^<\/(script|style)>$/ { exit } inside' "$1"
}

# web: the page's zip, whose notices are those of the program beside it in
# DIST, whose page holds web/'s style, guard and main script, and whose
# program, as the program beside it, is WebAssembly's first version, which
# every browser and every WASI runtime takes, and has the SHA-256 that the
# page names for it.
web() {
  local name=conto-$version-web wasm=$dist/conto-$version-wasm32-wasi at=$work/web page \
    scripts list
  unzip -q "$dist/$name.zip" -d "$at"
  is "what $name.zip holds at its top" "$(ls "$at")" "$name"
  holds web "$at/$name" "$name.zip"
  cmp "$wasm-NOTICES.txt" "$at/$name/NOTICES.txt"
  cmp "$repo/LICENSE" "$at/$name/LICENSE.txt"
  page=$at/$name/$(path web page)
  cmp -s <(element "$page" '<style>') "$repo/web/terminal.css" ||
    fail "the style of $name.zip's page is not web/terminal.css"
  list=$(bash "$repo/web/build.sh" --scripts)
  mapfile -t scripts <<<"$list"
  cmp -s <(element "$page" '<script id="guard">') "${scripts[0]}" ||
    fail "the guard of $name.zip's page is not web/build.sh's first script"
  cmp -s <(element "$page" '<script>') <(cat "${scripts[@]:1}") ||
    fail "the script of $name.zip's page is not web/build.sh's other scripts"
  element "$page" '<script type="application/octet-stream" id="program"' |
    base64 -d >"$at/program.wasm"
  is "the SHA-256 that $name.zip's page names for its program" \
    "$(sed -n 's/^<script .*id="program" data-sha256="\([^"]*\)">$/\1/p' "$page")" \
    "$(sha256sum <"$at/program.wasm" | cut -d ' ' -f 1 | tr a-f A-F |
      basenc --base16 --decode | base64)"
  versions "$name.zip" "$at/$name" web
  is "the machine of ${wasm##*/}.wasm" "$(machine "$wasm.wasm")" "WebAssembly, version 1"
  is "the machine of $name.zip's program" "$(machine "$at/program.wasm")" \
    "WebAssembly, version 1"
}

# sources: DIST/source holds the source packages that the notices under
# $work offer, each by its .dsc and that file's SHA-256, complete by the
# .dsc's checksums, and nothing else; and every program's notices name its
# C library, and fast_float, which its parser of floating-point numbers
# carries (libstdc++'s, or conto's own where the library has none), and carry
# the text of each licence that asks for it.
sources() {
  local offers offered present notices
  offers=$(find "$work" -name 'NOTICES*' -exec cat {} + | tr -d '\r' |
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
  present=$(cd "$dist" && find source -type f | sort)
  is "the files of $dist/source, which the notices offer," "$present" "$offered"
  while read -r notices; do
    grep -qE '^== (fast_float|libfast-float-dev )' "$notices" ||
      fail "$notices does not name fast_float"
    grep -qE '^== (libc6-dev:|mingw-w64-.*-dev |wasi-libc )' "$notices" ||
      fail "$notices names no C library"
    # A licence that asks for its text to travel with the program, by its
    # SPDX name, and that text.
    while read -r licence text; do
      ! grep -qE "^Licence: (.*[ (])?$licence" "$notices" ||
        grep -q "^== /usr/share/common-licenses/$text" "$notices" ||
        fail "$notices names $licence without its text"
    done <<<'LGPL-2.1 LGPL-2.1
GPL-3.0 GPL-3'
  done < <(find "$work" -name 'NOTICES*')
}

# windows_names TARGET, linux_names TARGET ARCH: a target's files.
windows_names() {
  local name
  name=$(windows_name "$1" "$version")
  printf '%s\n' "$name.zip" "$name.msi"
}
linux_names() {
  local rpm_arch
  echo "conto_${version}_$2.deb"
  echo "conto-$version-$2.tar.gz"
  rpm_arch=$(target_fact "$1" rpm_arch)
  [ -z "$rpm_arch" ] || echo "conto-$version-1.$rpm_arch.rpm"
}
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0
dist=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
work=$(cd "$2" && pwd)
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)
native=$(dpkg --print-architecture)

(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS)
present=$(cd "$dist" && find . -type f ! -name SHA256SUMS -printf '%P\n' | sort)
[ "$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" | sort)" = "$present" ] ||
  fail "SHA256SUMS does not list exactly the files of $dist"

native_rpm=$(rpm --eval '%{_arch}')
expected=$( { printf '%s\n' "conto-$version.tar.gz" "conto-$version-web.zip" \
    "conto-$version-wasm32-wasi.wasm" "conto-$version-wasm32-wasi-NOTICES.txt" \
    "conto_${version}_$native.deb" "conto-$version-$native.tar.gz" \
    "conto-$version-1.$native_rpm.rpm"
  each_target windows_names linux_names; } | sort)
is "the names of $dist's files" "$(grep -v '^source/' <<<"$present")" "$expected"

linux_target() {
  linux "$2" "$(target_fact "$1" rpm_arch)" "$2" \
    "$(target_fact "$1" machine)" "$(target_fact "$1" static_pie)"
}
# This machine's own programs are of its architecture: dpkg's is.
linux "$native" "$native_rpm" "$native" "$(machine "$(command -v dpkg)")" yes
each_target windows linux_target
web

sources
echo "release: every artefact holds what its kind should, of version $version," \
  "each program of its target's machine"
