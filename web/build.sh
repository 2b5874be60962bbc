#!/usr/bin/env bash
# Makes the page in DIR: index.html, one file that runs as it is from disk or
# from any static file server, with conto's LICENSE.txt and NOTICES.txt,
# what the page's program carries of other people's code, as
# release/notices.sh tells it from the link's map. index.html is web/'s, with
# its style (terminal.css), its guard (the first of the scripts below) and
# its main script (the others, one after the other) inline where @STYLE@,
# @GUARD@ and @SCRIPT@ stand, each named in the page's policy by its SHA-256
# where @STYLE_HASH@, @GUARD_HASH@ and @SCRIPT_HASH@ stand, and the bytes of
# the page's program (the build's conto_page.wasm) in base64 where @PROGRAM@
# stands, in a script element that never runs, which names their SHA-256
# for the main script to check them by. Only the files' contents count, not
# their times or paths: the same build gives the same bytes.
# Usage: build.sh BUILD DIR, or build.sh --scripts to list the page's
# scripts' paths in their order.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
web=$(dirname "$0")

# The page's scripts, in the order they run, in one scope: guard.js, alone
# in the head, says why where the page was cut or altered, and the others,
# the main script at the page's end: terminal.js starts the first session at
# once, with session.js's program and wasi.js's calls.
scripts=("$web/guard.js" "$web/session.js" "$web/wasi.js" "$web/terminal.js")
if [[ ${1-} == --scripts ]]; then
  printf '%s\n' "${scripts[@]}"
  exit
fi
build=$1
dir=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
rm -rf "$dir"
mkdir -p "$dir"

# An element's content as it stands in the page, between its tags: the
# files, each line as it is, between two line ends. The HTML parser ends it
# at the first closing tag of its kind, and a comment's start in a script
# may hide that tag: neither may stand in the files.
style=$(printf '\n'; cat "$web/terminal.css")
guard=$(printf '\n'; cat "${scripts[0]}")
script=$(printf '\n'; cat "${scripts[@]:1}")
for element in style:style guard:script script:script; do
  name=${element%:*} tag=${element#*:}
  ! grep -qiE "</$tag|<!--" <<<"${!name}" ||
    { echo "build.sh: the page's $name holds </$tag or <!--" >&2; exit 1; }
done

# The SHA-256 of standard input, in base64.
sha256() {
  sha256sum | cut -d ' ' -f 1 | tr a-f A-F | basenc --base16 --decode | base64
}
# hash CONTENT: the policy's name for an element's content.
hash() {
  printf 'sha256-'
  printf '%s\n' "$1" | sha256
}
style_hash=$(hash "$style")
guard_hash=$(hash "$guard")
script_hash=$(hash "$script")
program_hash=$(sha256 <"$build/conto_page.wasm")

while IFS= read -r line; do
  case $line in
    @STYLE@) printf '<style>%s\n</style>\n' "$style" ;;
    @GUARD@) printf '<script id="guard">%s\n</script>\n' "$guard" ;;
    @SCRIPT@) printf '<script>%s\n</script>\n' "$script" ;;
    @PROGRAM@)
      printf '<script type="application/octet-stream" id="program" %s>\n' \
        "data-sha256=\"$program_hash\""
      base64 "$build/conto_page.wasm"
      echo '</script>' ;;
    *)
      line=${line//@STYLE_HASH@/"$style_hash"}
      line=${line//@GUARD_HASH@/"$guard_hash"}
      printf '%s\n' "${line//@SCRIPT_HASH@/"$script_hash"}" ;;
  esac
done <"$web/index.html" >"$dir/index.html"

# Named .txt, so that a static server serves them as text to be read.
install -m 644 "$web/../LICENSE" "$dir/LICENSE.txt"
bash "$web/../release/notices.sh" text "$build/conto_page.map" \
  "conto $version, the WebAssembly program for WASI: notices" >"$dir/NOTICES.txt"
chmod 644 "$dir/NOTICES.txt"
