#!/usr/bin/env bash
# The checks that make cross runs on each Linux target's program as a step of
# its link (release/cross/program_check.sh and linked_from.sh), without a
# cross compiler: on programs linked here, a made-up C library tree and
# compiler, and a map and dependency files as the linker and gcc write them.
# The sound build passes for targets of each kind that the table has, and
# each fault below fails it with its own message.
# Usage: cross_checks_test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
source "$repo/release/targets.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# both FACT VALUE FACT VALUE: the first target whose facts are both values.
both() { comm -12 <(read_targets where "$1" "$2" | sort) \
  <(read_targets where "$3" "$4" | sort) | head -n 1; }
pie=$(both static_pie yes sysroot yes)
exec=$(both static_pie no sysroot yes)
own_c_library=$(both system Linux sysroot no)
if [ -z "$pie" ] || [ -z "$exec" ] || [ -z "$own_c_library" ]; then
  echo "targets.tsv lacks a kind of Linux target that this test tries"
  exit 1
fi

# The tree, whose folder's name holds a blank, and the compiler's runtime,
# which its -print-libgcc-file-name tells; the build's own objects are named
# relatively.
tree="$scratch/a tree" runtime=$scratch/gcc/12
lib=$tree/usr/lib/multiarch
mkdir -p "$lib" "$tree/usr/include" "$runtime/include" build
touch "$tree/usr/include/stdio.h" "$runtime/include/stddef.h" \
  "$runtime/libgcc.a"
printf '#!/bin/sh\necho %s/libgcc.a\n' "$runtime" >compiler
chmod +x compiler
echo 'int main(void) { return 0; }' >main.c
gcc -static-pie -o build/static-pie main.c
gcc -static -o build/static main.c
gcc -pie -fPIE -o build/pie main.c

# map TARGET FOREIGN: the map of a link that takes the C library's file
# FOREIGN, a line below, from the cross compiler's /usr/TARGET/lib, and the
# rest from the tree (FOREIGN none).
c_library_files='libc.a(printf.o)
libm.a(s_floor.o)
LOAD rcrt1.o
LOAD crt1.o
LOAD crti.o
LOAD crtn.o
LOAD libc.a'
map() {
  local line from
  echo 'Archive member included to satisfy reference by file (symbol)'
  echo
  echo "$runtime/libstdc++.a(ios_init.o)"
  echo '                              CMakeFiles/conto.dir/src/main.cc.o (std::ios_base::Init::Init())'
  while read -r line; do
    from=$lib
    [ "$line" != "$2" ] || from=/usr/$1/lib
    case $line in
      LOAD\ *) echo "LOAD $from/${line#LOAD }" ;;
      *) echo "$from/$line"; echo '                              libconto_core.a(menu.cc.o) (printf)' ;;
    esac
  done <<<"$c_library_files"
  echo 'LOAD CMakeFiles/conto.dir/src/main.cc.o'
  echo "LOAD $runtime/crtbeginS.o"
}

# depfile TARGET FAULT: main.cc.o's dependency file, as gcc writes it from
# the build folder, a blank escaped, with FAULT: own-c, a C header from
# /usr/TARGET/include; no-tree, no header of the tree; none.
depfile() {
  local prerequisites=(../../src/main.cc "/usr/$1/include/c++/12/cstdio")
  [ "$2" = no-tree ] || prerequisites+=('../a\ tree/usr/include/stdio.h')
  [ "$2" != own-c ] || prerequisites+=("/usr/$1/include/stdio.h")
  printf '%s \\\n' CMakeFiles/conto.dir/src/main.cc.o:
  printf ' %s \\\n' "${prerequisites[@]}"
  echo " $runtime/include/stddef.h"
}

failures=0
# judge WHAT STATUS SAID TARGET PROGRAM TREE [MAP_FAULT [DEPFILE_FAULT]]:
# program_check.sh on a build of TARGET with those faults ends with STATUS
# (0 or 1), saying SAID.
judge() {
  local what=$1 expected=$2 said=$3 target=$4 program=$5 tree=$6 status=0
  map "$target" "${7:-none}" >build/conto.map
  depfile "$target" "${8:-none}" >build/main.cc.o.d
  (cd build && bash "$repo/release/cross/program_check.sh" "$target" \
    "$program" conto.map ../compiler "$tree" main.cc.o.d) >said 2>&1 || status=$?
  [ "$status" -ne "$expected" ] || [[ $(<said) != *"$said"* ]] || return 0
  echo "$what: program_check.sh ends with status $status, not $expected" \
    "saying '$said'; it says:"
  cat said
  failures=$((failures + 1))
}
judge "a sound static-pie build" 0 "" "$pie" static-pie "$tree"
judge "a sound static build" 0 "" "$exec" static "$tree"
judge "a sound build without a tree" 0 "" "$own_c_library" static -
judge "an EXEC for static_pie yes" 1 "the ELF type of $pie's static is 'EXEC', not 'DYN'" \
  "$pie" static "$tree"
judge "a DYN for static_pie no" 1 "the ELF type of $exec's static-pie is 'DYN', not 'EXEC'" \
  "$exec" static-pie "$tree"
judge "an interpreter" 1 "is 'DYN with an interpreter', not 'DYN'" "$pie" pie "$tree"
judge "a tree skipped" 1 "$pie's row says sysroot yes, but its static-pie was built against no tree" \
  "$pie" static-pie -
judge "a tree not in the row" 1 "$own_c_library's row says sysroot no, but its static was built against $tree" \
  "$own_c_library" static "$tree"
while read -r line; do
  file=${line#LOAD }
  judge "$line from the compiler's C library" 1 \
    "conto.map links $(realpath -m "/usr/$pie/lib/${file%%(*}"), from neither $tree nor $runtime" \
    "$pie" static-pie "$tree" "$line"
done <<<"$c_library_files"
judge "a header of the compiler's C library" 1 \
  "headers of the cross compiler's own C library, in place of $tree's: /usr/$pie/include/stdio.h" \
  "$pie" static-pie "$tree" none own-c
judge "no header of the tree" 1 "compiled no header of $tree, by main.cc.o.d" \
  "$pie" static-pie "$tree" none no-tree
: >build/main.cc.o.d
status=0
(cd build && bash "$repo/release/cross/program_check.sh" "$pie" static-pie \
  conto.map ../compiler "$tree" main.cc.o.d other.o.d) >said 2>&1 || status=$?
[[ $status -ne 0 && $(<said) == *"main.cc.o.d, a dependency file, is missing or empty"* ]] || {
  echo "an empty dependency file: program_check.sh ends with status $status, saying:"
  cat said
  failures=$((failures + 1))
}
map "$pie" none | grep -v -e '^/' -e '^LOAD /' >build/conto.map
status=0
bash "$repo/release/cross/linked_from.sh" build/conto.map "$tree" ./compiler >said 2>&1 || status=$?
[[ $status -ne 0 && $(<said) == *"build/conto.map shows no file linked"* ]] || {
  echo "a map without a file: linked_from.sh ends with status $status, saying:"
  cat said
  failures=$((failures + 1))
}
[ "$failures" -eq 0 ] || exit 1
echo "cross builds' checks: sound builds pass, each fault fails"
