#!/usr/bin/env bash
# A Linux cross target's program against its row of targets.tsv and what the
# release relies on, as the last step of its link (CMakeLists.txt): its ELF
# type is the one that its static_pie gives; and where its row says sysroot
# yes, it was built against sysroot.sh's tree TREE (- for none) alone: the
# link took nothing else but the compiler's own runtime (linked_from.sh
# reads the linker's map MAP), and no header of the cross compiler's own C
# library, under /usr/TARGET/include beside its libstdc++'s, went into it,
# as gcc's dependency files DEPFILE show (their relative paths are from the
# folder that this runs in). A row that says sysroot no takes no tree. Fails
# saying the first fact that differs; passed, it leaves PROGRAM.checked.
# Usage: program_check.sh TARGET PROGRAM MAP COMPILER TREE DEPFILE...
set -euo pipefail
# Read by release_contents.sh's fail.
checker=program_check.sh
# shellcheck source=../release_contents.sh
source "$(dirname "${BASH_SOURCE[0]}")/../release_contents.sh"
target=$1 program=$2 map=$3 compiler=$4 tree=$5
shift 5
# Passed: its mark, PROGRAM.checked, which the cross build's tests look for.
trap '(($?)) || touch "$program.checked"' EXIT

is "the ELF type of $target's $program" "$(elf_type "$program")" \
  "$(pie_type "$(target_fact "$target" static_pie)")"
if [ "$(target_fact "$target" sysroot)" = no ]; then
  [ "$tree" = - ] ||
    fail "$target's row says sysroot no, but its $program was built against $tree"
  exit 0
fi
[ "$tree" != - ] ||
  fail "$target's row says sysroot yes, but its $program was built against no tree"
bash "$repo/release/cross/linked_from.sh" "$map" "$tree" "$compiler"

# headers DEPFILE...: every file that the dependency files name as a
# prerequisite, one a line, resolved; a blank in a path stands escaped.
headers() {
  local depfile
  for depfile; do
    [ -s "$depfile" ] || fail "$depfile, a dependency file, is missing or empty"
    awk '{ sub(/\\$/, ""); gsub(/\\ /, "\001")
      for (i = 1; i <= NF; i++) if ($i !~ /:$/) { gsub("\001", " ", $i); print $i } }' \
      "$depfile"
  done | sort -u | xargs -r -d '\n' realpath -m
}
read_headers=$(headers "$@")
own_c=/usr/$target/include/
foreign=$(awk -v own_c="$own_c" 'index($0, own_c) == 1 &&
  index($0, own_c "c++/") != 1' <<<"$read_headers")
[ -z "$foreign" ] || fail "$target's $program compiled headers of the cross" \
  "compiler's own C library, in place of $tree's:" "$foreign"
# Read, and from the tree: an empty or unread list passes nothing.
awk -v tree="$(realpath "$tree")/" 'index($0, tree) == 1 { found = 1; exit }
  END { exit !found }' <<<"$read_headers" ||
  fail "$target's $program compiled no header of $tree, by $*"
