#!/usr/bin/env bash
# Makes the page in DIR, a folder that any static file server serves as it
# is: web/'s page (index.html, its style, its script and the WASI it gives
# the program), the program of a WASI build, conto's LICENSE.txt, and
# NOTICES.txt, what the program carries of other people's code, as
# release/notices.sh tells it from the link's map. Only the files' contents
# count, not their times or paths: the same build gives the same bytes.
# Usage: build.sh BUILD DIR
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
web=$(dirname "$0")
build=$1
dir=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$dir"
mkdir -p "$dir"
install -m 644 "$web/index.html" "$web/terminal.css" "$web/terminal.js" \
  "$web/wasi.js" "$build/conto.wasm" "$dir/"
# Named .txt, so that a static server serves them as text to be read.
install -m 644 "$web/../LICENSE" "$dir/LICENSE.txt"
bash "$web/../release/notices.sh" text "$build/conto.map" \
  "conto $version, the WebAssembly program for WASI: notices" >"$dir/NOTICES.txt"
chmod 644 "$dir/NOTICES.txt"
