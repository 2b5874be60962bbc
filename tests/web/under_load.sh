#!/usr/bin/env bash
# make web-test on a busy machine: three streams of RUNS runs each (10 by
# default), one after the other within a stream and the streams at once,
# each stream in build folders of its own (build-load/N), while stress-ng
# keeps twice as many processes as there are cores runnable. Prints each
# run's status, time and the load average at its end, then the slowest run;
# a failed run's output is kept in build-load/N.run.I.log. Exits 1 if any
# run failed. Needs stress-ng (.ci/setup installs it).
# Usage: tests/web/under_load.sh [RUNS]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/../.."
runs=${1:-10}
mkdir -p build-load
# The npm packages once, not by three runs at once in one folder.
make tests/web/node_modules/.package-lock.json

stress-ng --cpu "$((2 * $(nproc)))" --quiet &
stress=$!
trap 'kill "$stress"' EXIT

# stream N: its runs, a line each: N I STATUS SECONDS LOAD.
stream() {
  local dir=build-load/$1 run start status
  for ((run = 1; run <= runs; run++)); do
    start=$(date +%s)
    status=0
    make web-test BUILD="$dir/native" WASM="$dir/wasm" WEB="$dir/web" \
      >"$dir.run.$run.log" 2>&1 || status=$?
    ((status != 0)) || rm "$dir.run.$run.log"
    echo "$1 $run $status $(($(date +%s) - start)) $(cut -d ' ' -f 1 /proc/loadavg)"
  done
}

results=build-load/results
: >"$results"
streams=()
for n in 1 2 3; do
  stream "$n" >>"$results" &
  streams+=("$!")
done
wait "${streams[@]}"
sort -k 1,1n -k 2,2n "$results" |
  awk '{ printf "stream %s, run %s: status %s, %s s, load %s\n", $1, $2, $3, $4, $5 }'
sort -k 4,4n "$results" | tail -n 1 |
  awk '{ printf "slowest: stream %s, run %s, %s s\n", $1, $2, $4 }'
awk '$3 != 0 { exit 1 }' "$results"
