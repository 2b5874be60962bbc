#!/usr/bin/env bash
# CI's leg and stream logic (.ci/run), with the machine's set-up and every
# leg stubbed: make records its arguments, and fails for the leg named in
# $FAIL. With no leg failing, the run passes and runs each leg; with any one
# failing, in either stream, first, in the middle or last, the run fails and
# says that leg failed, in its stream's lines.
# Usage: ci_test.sh CI_RUN
set -euo pipefail
run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/.ci" "$work/bin"
cp "$run" "$work/repo/.ci/run"
printf '#!/bin/sh\n' >"$work/repo/.ci/setup"
cat >"$work/bin/make" <<'STUB'
#!/bin/sh
echo "$*" >>"$LEGS"
[ "$*" != "$FAIL" ] || exit 1
STUB
chmod +x "$work/bin/make"

failures=0
# judge FAIL STREAM: the run with the leg FAIL failing (none: no leg fails).
judge() {
  local status=0
  : >"$work/legs"
  LEGS=$work/legs FAIL=$1 PATH=$work/bin:$PATH bash "$work/repo/.ci/run" \
    >"$work/said" 2>&1 || status=$?
  if [ "$1" = none ]; then
    [ "$status" -eq 0 ] && [ "$(grep -c ' took ' "$work/said")" -eq 11 ] &&
      return
    echo "with no leg failing, the run ends with status $status, saying:"
  else
    [ "$status" -ne 0 ] && grep -qx "$2| ci: make $1 failed after [0-9]* s" \
      "$work/said" && return
    echo "with make $1 failing, the run ends with status $status, saying:"
  fi
  cat "$work/said"
  failures=$((failures + 1))
}
judge none
while IFS='|' read -r leg stream; do judge "$leg" "$stream"; done <<'LEGS'
test check|builds
cross|builds
bench|builds
verify|checks
package-check|checks
release-check|checks
LEGS
[ "$failures" -eq 0 ] || exit 1
echo "CI fails, and says so, when any leg of either stream fails"
