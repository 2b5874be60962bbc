#!/usr/bin/env bash
# verify/once.sh runs a check again whenever what fixes its result changed,
# and replays it only where nothing did: tried on a small program standing in
# for the check, with a library of its own that it loads, each built here by
# COMPILER, and with records in a folder of this test's own. A failing check
# leaves no record.
# Usage: verify_once_test.sh COMPILER
set -euo pipefail
compiler=$1
once=$(cd "$(dirname "$0")/../../verify" && pwd)/once.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache
unset VERIFY_AGAIN
cd "$work"

# The stand-in notes each run of its own in runs, and fails where
# STAND_IN_FAILS is set.
cat >library.cc <<'EOF'
const char* edition() { return EDITION; }
EOF
cat >check.cc <<'EOF'
#include <cstdio>
#include <cstdlib>
const char* edition();
int main(int argc, char** argv) {
  if (std::FILE* runs = std::fopen("runs", "a")) {
    std::fputs("ran\n", runs);
    std::fclose(runs);
  }
  std::printf("verify: %s, library %s, %d arguments\n", PROGRAM, edition(),
              argc);
  return std::getenv("STAND_IN_FAILS") ? 1 : 0;
}
EOF
touch runs
mkdir cache lib elsewhere

# build_library EDITION, build_check EDITION [FOLDER]: the library, loaded
# from lib/ wherever the check is, and the check, built in FOLDER (with debug
# information, which names it) and placed as ./check.
build_library() {
  "$compiler" -shared -fPIC -DEDITION="\"$1\"" -o lib/libstand_in.so \
    library.cc
}
build_check() {
  (cd "${2:-.}" && "$compiler" -g -DPROGRAM="\"$1\"" -o check.new \
    "$work/check.cc" -L"$work/lib" -Wl,-rpath,"$work/lib" -lstand_in)
  mv "${2:-.}/check.new" check
}

failures=0
# try OUTCOME WHAT [NAME=VALUE...] ONCE_ARGUMENT...: once.sh, in the
# environment given, runs the check (ran), prints its record (replayed), or
# fails and leaves no record (failed).
try() {
  local expected=$1 what=$2 settings=() status=0 runs records outcome
  shift 2
  while [[ $1 == [A-Z_]*=* ]]; do
    settings+=("$1")
    shift
  done
  runs=$(wc -l <runs)
  records=$(find cache -type f | wc -l)
  env "${settings[@]}" bash "$once" "$@" >said 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    outcome=failed
    if [ "$(find cache -type f | wc -l)" -ne "$records" ]; then
      outcome="failed, leaving a record"
    fi
  elif [ "$(wc -l <runs)" -gt "$runs" ]; then
    outcome=ran
  elif grep -q ' (recorded: the same bytes passed it before)$' said; then
    outcome=replayed
  else
    outcome="neither ran nor replayed"
  fi
  if [ "$outcome" != "$expected" ]; then
    echo "once.sh on $what: $outcome, not $expected, saying:"
    cat said
    failures=$((failures + 1))
  fi
}

printf '#!/bin/sh\nexec "$@"\n' >runner
chmod +x runner
build_library 1
build_check 1
try ran "its first run" ./check x86-64 sums 16
try replayed "the same check again" ./check x86-64 sums 16
build_check 1 elsewhere
try replayed "the same program, built elsewhere" ./check x86-64 sums 16
build_check 2
try ran "a changed program" ./check x86-64 sums 16
build_library 2
try ran "a changed library that it loads" ./check x86-64 sums 16
try ran "a changed argument" ./check "x86 64" sums 4
try ran "the same words, split otherwise" ./check x86 "64 sums" 4
emulator=--runner=$work/runner
try ran "its first run under an emulator" "$emulator" ./check x86-64 sums 4
echo '# changed' >>runner
try ran "a changed emulator" "$emulator" ./check x86-64 sums 4
try ran "VERIFY_AGAIN=1" VERIFY_AGAIN=1 "$emulator" ./check x86-64 sums 4
try failed "a failing check" STAND_IN_FAILS=1 ./check x86-64 reads 4
try ran "the check that failed, passing" ./check x86-64 reads 4

[ "$failures" -eq 0 ] || exit 1
echo "once.sh runs each changed check again, replays the same, records no" \
  "failure"
