# shellcheck shell=bash
# apt on a state of its own in a folder, for the scripts that fetch Debian's
# packages without root's help or any change to the system (sourced).

# private_apt WORK TYPE [ARCH]: apt's state in WORK, an absolute path
# (emptied first), with an entry of TYPE, deb or deb-src, for each of this
# machine's sources, and their signed indexes fetched; sets apt to apt-get
# on that state, for ARCH's packages alone if given. Its output goes to
# WORK/apt.log, shown when it fails.
private_apt() {
  local work=$1 type=$2 file
  rm -rf "$work"
  mkdir -p "$work/sources" "$work/lists/partial" "$work/cache/archives/partial"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ ! -f "$file" ] || sed -n "s/^deb\([[:space:]]\)/$type\1/p" "$file"
  done >"$work/sources/system.list"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ ! -f "$file" ] ||
      sed "s/^Types:.*/Types: $type/" "$file" >"$work/sources/${file##*/}"
  done
  # (As root, apt would hand its downloads to its own user, _apt, who cannot
  # write here; any other user downloads as itself.)
  apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$work/sources" -o Dir::State::Lists="$work/lists"
    -o Dir::Cache="$work/cache" -o Dir::State::status=/dev/null
    -o APT::Sandbox::User=root)
  [ -z "${3-}" ] ||
    apt+=(-o APT::Architecture="$3" -o APT::Architectures::="$3")
  apt_log "$work" update
}

# apt_log WORK ARGUMENT...: apt-get ARGUMENT... on WORK's state, its output
# added to WORK/apt.log, which is shown when it fails.
apt_log() {
  local work=$1
  shift
  "${apt[@]}" "$@" >>"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
}
