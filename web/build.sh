#!/usr/bin/env bash
# Makes the page in DIR, a folder that any static file server serves as it
# is: web/'s page (index.html, its style, its script and the WASI it gives
# the program), the program of a WASI build, conto's LICENSE.txt, and
# NOTICES.txt for what the program carries of other people's code: each
# Debian package that provided a file that its link took (the link's map,
# conto.wasm.map beside it), with the package's version and copyright file,
# then the full text of each licence that those files refer to. Only the
# files' contents count, not their times or paths: the same build gives the
# same bytes.
# Usage: build.sh BUILD DIR
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
web=$(dirname "$0")
build=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
install -m 644 "$web/index.html" "$web/terminal.css" "$web/terminal.js" \
  "$web/wasi.js" "$build/conto.wasm" "$dir/"
# Named .txt, so that a static server serves them as text to be read.
install -m 644 "$web/../LICENSE" "$dir/LICENSE.txt"

# The files of other packages in the map: absolute paths, archives as
# ARCHIVE(MEMBER), each followed by the symbol taken from it.
mapfile -t linked < <(grep -oE '[[:space:]]/[^[:space:]():]+' \
  "$build/conto.wasm.map" | sed 's/^[[:space:]]*//' | sort -u)
((${#linked[@]})) || { echo "build.sh: the map names no library" >&2; exit 1; }
mapfile -t packages < <(dpkg-query -S "${linked[@]}" | sed 's/: .*//' |
  sort -u)
copyright() { echo "/usr/share/doc/${1%%:*}/copyright"; }
{
  cat <<'END'
conto.wasm, the program that this page runs, carries besides conto's own code
(LICENSE.txt) parts of these libraries, as Debian's packages of these versions
provided them to its link. Each package's copyright file follows, then the
full text of each licence that they refer to.

END
  for package in "${packages[@]}"; do
    echo "  $package $(dpkg-query -W -f='${Version}' "$package")"
  done
  for package in "${packages[@]}"; do
    printf '\n======== %s: %s\n\n' "$package" "$(copyright "$package")"
    cat "$(copyright "$package")"
  done
  for package in "${packages[@]}"; do
    grep -oE '/usr/share/common-licenses/[A-Za-z0-9.+-]+' \
      "$(copyright "$package")"
  done | sort -u | while read -r licence; do
    printf '\n======== %s\n\n' "$licence"
    cat "$licence"
  done
} >"$dir/NOTICES.txt"
chmod 644 "$dir/NOTICES.txt"
