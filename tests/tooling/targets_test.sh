#!/usr/bin/env bash
# release/targets.sh, the one reader of the targets' table, on a copy of the
# table with one fault planted at a time: each stops it, and with it the
# Makefile and the cross toolchain, with a message that names the target and
# the fact; the table as it is reads.
# Usage: targets_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/release/cross"
cp "$source_dir/Makefile" "$work/"
cp "$source_dir/release/targets.sh" "$source_dir/release/targets.tsv" \
  "$work/release/"
cp "$source_dir/release/cross/toolchain.cmake" "$work/release/cross/"
table=$work/release/targets.tsv
cp "$table" "$work/sound.tsv"
printf 'int main() { return 0; }\n' >"$work/main.cc"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(p CXX)\n' \
  >"$work/CMakeLists.txt"

failures=0
# said TEXT: what was said holds TEXT, however CMake wrapped its lines.
said() { [[ $(tr -s ' \n' ' ' <"$work/said") == *"$1"* ]]; }
# judge FAULT SED SAID [READ...]: with the sed script applied to the table,
# the reader asked READ (fact i686-linux-gnu verify by default) fails saying
# SAID, and so do make cross and CMake's toolchain for i686-linux-gnu.
judge() {
  local fault=$1 script=$2 said=$3 status
  shift 3
  (($#)) || set -- fact i686-linux-gnu verify
  sed "$script" "$work/sound.tsv" >"$table"
  for reader in "targets.sh $*" make cmake; do
    status=0
    case $reader in
      make) make -C "$work" -n cross >"$work/said" 2>&1 || status=$? ;;
      cmake)
        CONTO_CROSS_TARGET=i686-linux-gnu cmake -S "$work" -B "$work/build" \
          -DCMAKE_TOOLCHAIN_FILE="$work/release/cross/toolchain.cmake" \
          >"$work/said" 2>&1 || status=$?
        rm -rf "$work/build" ;;
      *) bash "$work/release/targets.sh" "$@" >"$work/said" 2>&1 || status=$? ;;
    esac
    [ "$status" -eq 0 ] || ! said "$said" || continue
    echo "$fault: $reader ends with status $status, saying, not '$said':"
    cat "$work/said"
    failures=$((failures + 1))
  done
}
judge "a quoted value" 's/\tqemu-i386\tyes/\tqemu-i386\t"yes"/' \
  'target i686-linux-gnu: fact static_pie holds a ;'
judge "a fact missing" 's/\tqemu-i386\tyes\tyes\tyes\tyes$/\tqemu-i386\tyes\tyes\tyes/' \
  'target i686-linux-gnu: 11 facts, not 12'
judge "an empty fact" 's/\tqemu-i386\t/\t\t/' \
  'target i686-linux-gnu: fact runner is empty'
judge "none where a fact must be" 's/^i686-linux-gnu\tLinux\ti686\t/i686-linux-gnu\tLinux\t-\t/' \
  'target i686-linux-gnu: fact processor is -'
judge "a value out of its range" 's/\tqemu-i386\tyes\tyes\tyes\tyes$/\tqemu-i386\tyes\tyes\tyes\tON/' \
  'target i686-linux-gnu: fact verify is ON, not yes or no'
# Yes in each yes/no column of i686-linux-gnu's row, the last four, all yes.
columns=(static_pie sysroot released verify)
for i in "${!columns[@]}"; do
  facts=(yes yes yes yes)
  facts[i]=Yes
  judge "a ${columns[i]} of Yes" \
    "/^i686-linux-gnu\t/s/\tyes\tyes\tyes\tyes\$/$(printf '\\t%s' "${facts[@]}")/" \
    "target i686-linux-gnu: fact ${columns[i]} is Yes, not yes or no" \
    where "${columns[i]}" yes
done
judge "a header and no row" '1!d' 'no target' targets
judge "a target twice" '/^i686-linux-gnu\t/p' 'target i686-linux-gnu stands twice'
judge "a header of another fact" '1s/\tverify$/\tverify_too/' 'the header is not'
# An unknown fact, or target, in a sound table: the reader and CMake alone.
cp "$work/sound.tsv" "$table"
for read in "fact i686-linux-gnu verify_too|target i686-linux-gnu: no fact verify_too" \
  "fact i586-linux-gnu verify|no target i586-linux-gnu" \
  "where verify_too yes|no fact verify_too"; do
  status=0
  read -ra words <<<"${read%%|*}"
  bash "$work/release/targets.sh" "${words[@]}" >"$work/said" 2>&1 || status=$?
  [ "$status" -eq 0 ] || ! said "${read#*|}" || continue
  echo "targets.sh ${read%%|*} ends with status $status, saying:"
  cat "$work/said"
  failures=$((failures + 1))
done
status=0
CONTO_CROSS_TARGET=i586-linux-gnu cmake -S "$work" -B "$work/build" \
  -DCMAKE_TOOLCHAIN_FILE="$work/release/cross/toolchain.cmake" \
  >"$work/said" 2>&1 || status=$?
if [ "$status" -eq 0 ] || ! said 'no target i586-linux-gnu'; then
  echo "CMake's toolchain for an unknown target ends with status $status:"
  cat "$work/said"
  failures=$((failures + 1))
fi
# The sound table.
[ "$(bash "$work/release/targets.sh" fact i686-linux-gnu verify)" = yes ] || {
  echo "targets.sh does not read i686-linux-gnu's verify as yes"
  failures=$((failures + 1))
}
[ "$failures" -eq 0 ] || exit 1
echo "targets.sh stops at each fault of the table, naming the target and the fact"
