#!/usr/bin/env bash
# The corresponding source that the release offers: Debian's source packages,
# each as `apt-get source --download-only` gives it, NAME_VERSION.dsc and
# every file that it names. One of:
#   fetch DIR WORK SOURCE=VERSION...
#             downloads into DIR each source package not complete there yet,
#             through apt on a state of its own in WORK (cross/private_apt.sh,
#             emptied first), which checks each file against the archive's
#             signed indexes; a file that cannot be had stops it, named, as
#             the release must not go out without it;
#   check DSC...
#             each .dsc's source package complete beside it: every file that
#             it names, with the SHA-256 that it gives; one that is missing
#             or differs stops it, named.
# Usage: corresponding_source.sh fetch DIR WORK SOURCE=VERSION... |
#        corresponding_source.sh check DSC...
set -euo pipefail

check() {
  local dsc=$1
  [ -f "$dsc" ] || { echo "corresponding source: no $dsc" >&2; return 1; }
  sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1  \2/p' \
    "$dsc" | (cd "$(dirname "$dsc")" && sha256sum --strict --quiet -c) ||
    { echo "corresponding source: $dsc is not complete" >&2; return 1; }
}

case ${1-} in
  fetch)
    dir=$2 work=$3
    shift 3
    mkdir -p "$dir"
    for package in "$@"; do
      dsc=$dir/${package%%=*}_${package#*=}.dsc
      dsc=${dsc/_[0-9]*:/_}
      ! check "$dsc" 2>/dev/null || continue
      if [ -z "${apt-}" ]; then
        # shellcheck disable=SC1091 # private_apt.sh is checked on its own
        source "$(dirname "$0")/cross/private_apt.sh"
        private_apt "$work" deb-src
      fi
      (cd "$dir" && apt_log "$work" source --download-only "$package") || {
        sed -n 's|^E: Failed to fetch .*/\([^/ ]*\)  *\(.*\)$|\1: \2|p' "$work/apt.log" |
          sed 's/ *\[IP: [^]]*\]//; s/%2[bB]/+/g; s/^/release: the archive does not give /' >&2
        exit 1
      }
      check "$dsc"
    done ;;
  check)
    shift
    for dsc in "$@"; do check "$dsc"; done ;;
  *)
    echo "usage: corresponding_source.sh fetch DIR WORK SOURCE=VERSION... |" \
      "check DSC..." >&2
    exit 1 ;;
esac
