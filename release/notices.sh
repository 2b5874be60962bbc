#!/usr/bin/env bash
# The notices of a static program of the release, from the linker's map of
# it (MAP), as release/README.md tells: each linked file by the Debian package
# that provided it (dpkg -S: this machine's, or the dpkg database of the tree
# of cross/sysroot.sh that holds the file). Written to standard output:
#   text MAP TITLE [SOURCES]  the notices, headed by TITLE, each source package
#                             offered by its .dsc in the folder SOURCES;
#   licence MAP               the program's licence as an SPDX expression;
#   sources MAP               the Debian source packages whose source the
#                             licences ask to be offered, as SOURCE=VERSION.
# A linked file that no package provides, a package that release/licences
# does not name, or an offered .dsc missing from SOURCES stops it.
# Usage: notices.sh text|licence|sources MAP [TITLE [SOURCES]]
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
what=$1 map=$2
release=$(dirname "$0")

# inputs: each file of another package that the link took, as
# ARCHIVE(MEMBER) or OBJECT, one a line. GNU ld's map starts a line with an
# archive member and shows an object after LOAD (a path may hold blanks);
# wasm-ld's shows each in the column after the sizes, before its section.
# conto's own files have relative paths.
inputs() {
  sed -n 's/^\(\/[^(]*\.a([^)]*)\).*/\1/p; s/^LOAD \(\/.*\.o\)$/\1/p
    s/^ *[-0-9a-f]* *[0-9a-f]* *[0-9a-f]* *\(\/.*\):([^)]*)$/\1/p' "$map" |
    sort -u
}

# linked_packages: each package that provided a file the link took, as
# "NAME:ARCH ROOT" or "NAME ROOT", one a line, sorted, ROOT being the folder
# whose var/lib/dpkg knows it: empty for this machine's own. fast_float's
# headers count too, where conto's parser of floating-point numbers compiles
# them in: the build links their folder into its own then (CMakeLists.txt).
linked_packages() {
  local file root fast_float
  fast_float=$(dirname "$map")/fast_float/fast_float/fast_float.h
  { inputs | sed 's/(.*//'
    [ ! -e "$fast_float" ] || realpath "$fast_float"; } | sort -u |
    xargs -d '\n' realpath -s | while read -r file; do
      root=$(dirname "$file")
      until [ -f "$root/var/lib/dpkg/status" ]; do root=$(dirname "$root"); done
      root=${root%/}
      dpkg-query --admindir="$root/var/lib/dpkg" -S "${file#"$root"}" |
        sed "s|: .*| $root|"
    done | sort -u
}
declare -A root
while read -r package folder; do root[$package]=$folder; done < <(linked_packages)
packages=$(printf '%s\n' "${!root[@]}" | sort)

# components: the lines of release/components whose members the link took,
# fields separated by tabs, without the members.
components() {
  local fields patterns line members member pattern
  mapfile -t members < <(inputs | sed -n 's|^.*/\([^/]*\.a(.*)\)$|\1|p')
  while IFS=$'\t' read -r fields line; do
    # Split, not expanded against the files of the current folder.
    read -ra patterns <<<"$fields"
    for pattern in "${patterns[@]}"; do
      for member in "${members[@]}"; do
        # shellcheck disable=SC2053 # the pattern is a pattern
        if [[ $member == $pattern ]]; then echo "$line"; continue 3; fi
      done
    done
  done < <(grep -v '^#' "$release/components" | sed 's/ | /\t/g')
}

# licence_of PACKAGE: its line of release/licences, fields separated by
# tabs.
licence_of() {
  local pattern line
  while IFS=$'\t' read -r pattern line; do
    # shellcheck disable=SC2053 # the pattern is a pattern
    if [[ ${1%%:*} == $pattern ]]; then
      echo "$line"
      return
    fi
  done < <(grep -v '^#' "$release/licences" | sed 's/ | /\t/g')
  echo "notices.sh: release/licences names no licence for ${1%%:*}" >&2
  return 1
}

# field PACKAGE NAME: the package's field NAME, as dpkg-query shows it.
field() { dpkg-query --admindir="${root[$1]}/var/lib/dpkg" -W -f="\${$2}" "$1"; }

# source_of PACKAGE SOURCE: the version of SOURCE that PACKAGE was built from.
source_of() {
  if [ "$(field "$1" source:Package)" = "$2" ]; then
    field "$1" source:Version
  else
    field "$1" Built-Using | tr ',' '\n' | sed -n "s/^ *$2 (= \(.*\))\$/\1/p"
  fi
}

# offered PACKAGE: the source packages that PACKAGE's licence asks to be
# offered, as SOURCE=VERSION: the library's, and the package's own where
# another source package built it (its build recipe).
offered() {
  local source version
  IFS=$'\t' read -r _ _ source <<<"$(licence_of "$1")"
  [ "$source" != - ] || return 0
  version=$(source_of "$1" "$source")
  [ -n "$version" ] ||
    { echo "notices.sh: $1 names no version of $source" >&2; return 1; }
  echo "$source=$version"
  [ "$(field "$1" source:Package)" = "$source" ] ||
    echo "$(field "$1" source:Package)=$(field "$1" source:Version)"
}

case $what in
  licence)
    expression=MIT
    while read -r licence; do
      while read -r term; do
        [[ " AND $expression AND " == *" AND $term AND "* ]] ||
          expression+=" AND $term"
      done <<<"${licence// AND /$'\n'}"
    done < <(for package in $packages; do licence_of "$package" | cut -f 1; done
      components | cut -f 2)
    echo "$expression" ;;
  sources)
    for package in $packages; do offered "$package"; done | sort -u ;;
  text)
    title=$3 sources=${4-}
    cat <<EOF
$title

The program conto is conto's own code, under the MIT licence (LICENSE),
statically linked with parts of the libraries below. Each is named by the
Debian package that provided it to the build, with that package's exact
version, its licence and its copyright file as Debian ships it; then what a
library carries that its copyright file does not name; the full text of
each licence that asks for it follows at the end.
EOF
    if [ -n "$(for package in $packages; do offered "$package"; done)" ]; then
      cat <<EOF

The corresponding source of the libraries that the GNU Lesser General Public
License covers is published with this release, in its folder source/, as
Debian's source packages, each named below by its .dsc file and that file's
SHA-256; the .dsc's checksums name every other file of it, and
dpkg-source -x NAME.dsc unpacks and checks them. To relink conto with a
changed C library: build that library's packages from the changed source
(dpkg-buildpackage, with -a ARCH for another architecture); unpack conto's
source release, conto-VERSION.tar.gz, and build it there as its README says
(for another architecture, make build-cross/TARGET, TARGET being a row of
release/targets.tsv), which links the C library of
build-sysroot/ARCH; unpack your libc6-dev package over that folder
(dpkg-deb -x), and build conto again.
EOF
    fi
    # The licence texts that follow at the end.
    wanted=
    declare -A shown
    for package in $packages; do
      IFS=$'\t' read -r licence texts source <<<"$(licence_of "$package")"
      echo
      echo "== $package $(field "$package" Version)"
      echo "Debian source package: $(field "$package" source:Package)" \
        "$(field "$package" source:Version)"
      [ "$source" = - ] || [ "$(field "$package" source:Package)" = "$source" ] ||
        echo "Built from: $source $(source_of "$package" "$source")"
      echo "Licence: $licence"
      # As dpkg-source names a source package's files: the version without
      # its epoch.
      [ "$source" = - ] || for dsc in $(offered "$package" |
        sed 's|^\(.*\)=\([0-9]*:\)\{0,1\}\(.*\)$|\1_\3.dsc|'); do
        [ -f "$sources/$dsc" ] ||
          { echo "notices.sh: no $sources/$dsc" >&2; exit 1; }
        echo "Corresponding source: source/$dsc SHA-256" \
          "$(sha256sum <"$sources/$dsc" | cut -d ' ' -f 1)"
      done
      # A copyright file that several packages share stands once.
      copyright=${root[$package]}/usr/share/doc/${package%%:*}/copyright
      sum=$(sha256sum <"$copyright")
      if [ -n "${shown[$sum]-}" ]; then
        echo "Copyright: as for ${shown[$sum]} above"
      else
        shown[$sum]=$package
        echo
        cat "$copyright"
      fi
      [ "$texts" = - ] || wanted+=" $texts"
    done
    while IFS=$'\t' read -r component licence texts notice; do
      echo
      echo "== $component"
      echo "Licence: $licence"
      echo
      cat "$release/notices/$notice"
      [ "$texts" = - ] || wanted+=" $texts"
    done < <(components)
    for text in $(tr ' ' '\n' <<<"$wanted" | sort -u); do
      echo
      echo "== /usr/share/common-licenses/$text"
      echo
      cat "/usr/share/common-licenses/$text"
    done ;;
  *) echo "usage: notices.sh text|licence|sources MAP [TITLE [SOURCES]]" >&2; exit 1 ;;
esac
