#!/usr/bin/env bash
# What a static program of the release carries of other people's code, found
# from the linker's map of it (MAP): each file that the link took, by the
# Debian package that provided it on this machine (dpkg -S), with that
# package's exact version, its licence (release/licences) and its copyright
# file. Written to standard output, as one of:
#   text MAP TITLE  the program's notices, headed by TITLE: each package, its
#                   licence and copyright file, then the full text of each
#                   licence that asks for it;
#   licence MAP     the program's licence as an SPDX expression: conto's MIT
#                   and each package's;
#   sources MAP     the Debian source packages whose source the licences ask
#                   to be offered, as SOURCE=VERSION, one a line.
# A linked file that no package provides (dpkg-query says which), or a
# package that release/licences does not name, stops it.
# Usage: notices.sh text|licence|sources MAP [TITLE]
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
what=$1 map=$2
table=$(dirname "$0")/licences

# linked_packages: each package that provided a file the link took, as
# NAME:ARCH or NAME, one a line, sorted. Archive members stand as
# ARCHIVE(MEMBER) at the start of a line of the map, objects as LOAD lines;
# conto's own files have relative paths.
linked_packages() {
  local files
  mapfile -t files < <({ grep -o '^/[^ (]*\.a(' "$map" | sed 's/($//'
    sed -n 's/^LOAD \(\/.*\.o\)$/\1/p' "$map"; } | sort -u | xargs realpath -s)
  dpkg-query -S "${files[@]}" | sed 's/: .*//' | sort -u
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
  done < <(grep -v '^#' "$table" | sed 's/ | /\t/g')
  echo "notices.sh: release/licences names no licence for ${1%%:*}" >&2
  return 1
}

# field PACKAGE NAME: the package's field NAME, as dpkg-query shows it.
field() { dpkg-query -W -f="\${$2}" "$1"; }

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

packages=$(linked_packages)
case $what in
  licence)
    expression=MIT
    for package in $packages; do
      IFS=$'\t' read -r licence _ _ <<<"$(licence_of "$package")"
      while read -r term; do
        [[ " AND $expression AND " == *" AND $term AND "* ]] ||
          expression+=" AND $term"
      done <<<"${licence// AND /$'\n'}"
    done
    echo "$expression" ;;
  sources)
    for package in $packages; do offered "$package"; done | sort -u ;;
  text)
    title=$3
    cat <<EOF
$title

The program conto is conto's own code, under the MIT licence (LICENSE),
statically linked with parts of the libraries below. Each is named by the
Debian package that provided it to the build, with that package's exact
version, its licence and its copyright file as Debian ships it; the full
text of each licence that asks for it follows at the end.
EOF
    if [ -n "$(for package in $packages; do offered "$package"; done)" ]; then
      cat <<EOF

The corresponding source of the libraries that the GNU Lesser General Public
License covers is published with this release, in its folder source/, as
Debian's source packages (dpkg-source -x NAME.dsc unpacks one); a file that
the archive did not give when the release was made is named in
source/UNAVAILABLE, and its .dsc's checksums say which bytes it must be. To
relink conto with a changed library, build conto from its source release,
conto-VERSION.tar.gz, as its README says, with that library.
EOF
    fi
    texts_wanted=()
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
      [ "$source" = - ] || echo "Corresponding source:" $(offered "$package" |
        sed 's|^\(.*\)=\([0-9]*:\)\{0,1\}\(.*\)$|source/\1_\3.dsc|')
      # A copyright file that several packages share stands once.
      copyright=/usr/share/doc/${package%%:*}/copyright
      sum=$(sha256sum <"$copyright")
      if [ -n "${shown[$sum]-}" ]; then
        echo "Copyright: as for ${shown[$sum]} above"
      else
        shown[$sum]=$package
        echo
        cat "$copyright"
      fi
      [ "$texts" = - ] || texts_wanted+=($texts)
    done
    for text in $(printf '%s\n' "${texts_wanted[@]}" | sort -u); do
      echo
      echo "== /usr/share/common-licenses/$text"
      echo
      cat "/usr/share/common-licenses/$text"
    done ;;
  *) echo "usage: notices.sh text|licence|sources MAP [TITLE]" >&2; exit 1 ;;
esac
