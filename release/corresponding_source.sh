#!/usr/bin/env bash
# Downloads the Debian source packages SOURCE=VERSION into DIR, as
# `apt-get source --download-only` gives them: NAME_VERSION.dsc and the files
# it names, checked against the archive's signed indexes. apt works on a state
# of its own in WORK (emptied first), with a deb-src entry for each entry of
# this machine's own sources, so that neither root nor a change to the system
# is needed; it reaches the archive. Debian's archive keeps every version that
# a package in it was built from (its Built-Using), older ones too. A file
# that a .dsc names and the archive does not give (a mirror may lack it) is
# named in DIR/UNAVAILABLE with the archive's answer, and said on standard
# error: the .dsc's checksums still say which bytes it must be. A .dsc that
# cannot be had stops the release.
# Usage: corresponding_source.sh DIR WORK SOURCE=VERSION...
set -euo pipefail
dir=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$dir" "$work/sources" "$work/lists/partial" \
  "$work/cache/archives/partial"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ ! -f "$file" ] || sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' "$file"
done >"$work/sources/system.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ ! -f "$file" ] ||
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$work/sources/${file##*/}"
done
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$work/sources" -o Dir::State::Lists="$work/lists"
  -o Dir::Cache="$work/cache" -o Dir::State::status=/dev/null
  -o APT::Sandbox::User=root)
# (As root, apt would hand its downloads to its own user, _apt, who cannot
# write here; any other user downloads as itself.)
"${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
(cd "$dir" && "${apt[@]}" source --download-only "$@") >>"$work/apt.log" 2>&1 ||
  true
sed -n 's|^E: Failed to fetch .*/\([^/ ]*\)  *\(.*\)$|\1: \2|p' "$work/apt.log" |
  sed 's/ *\[IP: [^]]*\]//; s/%2[bB]/+/g; s/%3[aA]/:/g' | sort >"$dir/UNAVAILABLE"
for package in "$@"; do
  dsc=$dir/${package%%=*}_${package#*=}.dsc
  dsc=${dsc/_[0-9]*:/_}
  [ -f "$dsc" ] || { cat "$work/apt.log" >&2; echo "no $dsc" >&2; exit 1; }
  sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* //p' "$dsc" |
    while read -r file; do
      [ -f "$dir/$file" ] || grep -q "^$file: " "$dir/UNAVAILABLE" ||
        { cat "$work/apt.log" >&2; echo "no $dir/$file" >&2; exit 1; }
    done
done
if [ -s "$dir/UNAVAILABLE" ]; then
  echo "release: the archive did not give these sources (source/UNAVAILABLE):" >&2
  cat "$dir/UNAVAILABLE" >&2
else
  rm "$dir/UNAVAILABLE"
fi
