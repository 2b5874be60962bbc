#!/usr/bin/env bash
# What `make release` put in DIST, tried as its users would
# (release/README.md tells how), then made again from the last commit by
# another builder: the same bytes. The artefacts are compared with this work
# tree's files, so it must hold the last commit as it is.
# Usage: release_check.sh DIST
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  { echo "release-check: the work tree has uncommitted changes: commit first"; exit 1; }
rm -rf "$repo/build-release-check"
work=$repo/build-release-check
mkdir -p "$work"
bash "$repo/release/release_contents.sh" "$dist" "$work/contents"
source "$repo/tools/installed_program.sh"
source "$repo/tools/targets.sh"
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)

# check_rpm RPMARCH [EMULATOR]: the .rpm of RPMARCH installed into a scratch
# root answers every session; removed, it leaves no file there but rpm's
# database. (--force-debian: Debian's rpm would otherwise say to use apt.)
check_rpm() {
  local arch=$1 root=$work/rpm-$1
  mkdir -p "$root"
  rpm --root "$root" --initdb
  find "$root" ! -type d | sort >"$root.before"
  rpm --root "$root" --force-debian --ignorearch -i "$dist/conto-$version-1.$arch.rpm"
  check_installed "$root/usr" "${@:2}"
  rpm --root "$root" --force-debian -e conto
  find "$root" ! -type d | sort | diff "$root.before" - ||
    { echo "rpm -e conto left those files in $root"; return 1; }
  if find "$root" -name 'conto*' | grep .; then
    echo "rpm -e conto left those in $root"
    return 1
  fi
}

# check_linux ARCH DEBARCH RPMARCH [EMULATOR]: the archive of ARCH, its .deb
# unless DEBARCH is empty and its .rpm unless RPMARCH is empty, their
# programs started through EMULATOR if given.
check_linux() {
  local arch=$1 deb_arch=$2 rpm_arch=$3 name=conto-$version-$1
  local deb=$dist/conto_${version}_$1.deb
  shift 3
  tar -C "$work" -xzf "$dist/$name.tar.gz"
  check_installed "$work/$name" "$@"
  [ -z "$rpm_arch" ] || check_rpm "$rpm_arch" "$@"
  [ -n "$deb_arch" ] || return 0
  dpkg-deb -x "$deb" "$work/deb-$arch"
  check_installed "$work/deb-$arch/usr" "$@"
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb"
}

# wine_run PROGRAM [ARG...]: PROGRAM run by wine64 in the wine prefix of the
# Windows target being checked, $prefix, which wine64's msiexec installs into.
# Each target has its own: an uninstall leaves a trailing ; on PATH, and
# wine's cmd finds nothing on a PATH with an empty entry.
wine_run() { bash "$repo/tools/under_wine.sh" "$prefix" wine64 "$@"; }

# system_path: the PATH of the system's environment, as the registry holds it.
system_path() {
  wine_run reg query \
    'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
    /v PATH | sed -n 's/^ *PATH *REG_EXPAND_SZ *//p' | tr -d '\r'
}

# uninstall_entry MSI: the registry key of the installer's uninstall entry.
uninstall_entry() {
  printf '%s%s' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "\\"
  msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'
}

# has_entry KEY VIEW: the wine prefix's registry holds KEY in its VIEW (32 or
# 64) of it.
has_entry() { wine_run reg query "$1" "/reg:$2" >/dev/null 2>&1; }

# same_files NAME FOLDER: FOLDER holds the files of the archive unpacked in
# $work/NAME.
same_files() {
  local file
  for file in conto.exe README.txt LICENSE.txt NOTICES.txt; do
    cmp "$work/$1/$file" "$2/$file"
  done
}

# files_as_before NAME WHAT: after WHAT, drive C holds what it held before
# NAME.msi was first installed; msiexec's own folder for the installers it
# keeps may stay, empty.
files_as_before() {
  rmdir "$prefix/drive_c/windows/Installer" 2>/dev/null || true
  if find "$prefix/drive_c" | sort | comm -3 "$work/$1.before" - | grep .; then
    echo "$2 changed those files"
    return 1
  fi
}

# check_msi NAME PROCESSOR [WINE]: DIST/NAME.msi installed by wine's msiexec
# puts the files of the archive (unpacked in $work/NAME) in its folder of
# Program Files, that folder on the system's PATH, where `conto` answers the
# sessions when WINE is given (the wine that starts the program), and an
# uninstall entry; uninstalled, it leaves no file and takes its folder out of
# PATH (wine keeps the separator it added, a trailing ;) and its uninstall
# entry away. Then it upgrades an older version of itself.
check_msi() {
  local name=$1 wine=${3-} folder view files path entry older
  case $2 in
    x86_64) folder='Program Files' view=64 ;;
    *) folder='Program Files (x86)' view=32 ;;
  esac
  entry=$(uninstall_entry "$dist/$name.msi")
  files=$prefix/drive_c/$folder/conto
  path=$(system_path)
  find "$prefix/drive_c" | sort >"$work/$name.before"
  wine_run msiexec /i "$dist/$name.msi" /qn
  same_files "$name" "$files"
  [ "$(system_path)" = "$path;C:\\$folder\\conto\\" ] ||
    { echo "$name.msi made PATH $(system_path)"; return 1; }
  has_entry "$entry" "$view" ||
    { echo "$name.msi made no uninstall entry $entry"; return 1; }
  [ -z "$wine" ] || check_sessions --crlf bash "$repo/tools/under_wine.sh" \
    "$prefix" "$wine" cmd /c conto
  wine_run msiexec /x "$dist/$name.msi" /qn
  files_as_before "$name" "$name.msi's uninstall"
  [ "$(system_path)" = "$path;" ] ||
    { echo "$name.msi's uninstall left PATH $(system_path)"; return 1; }
  if has_entry "$entry" "$view"; then
    echo "$name.msi's uninstall left $entry"
    return 1
  fi
  # Over an older version of itself, it takes that one's place, and its
  # uninstall leaves no file of either. (Wine leaves an empty entry on PATH
  # there, which its cmd stops at: no sessions after an upgrade.)
  older=$work/$name-older
  mkdir "$older"
  SOURCE_DATE_EPOCH=0 bash "$repo/release/msi.sh" "$older" "$name" "$repo" \
    "$work/$name" "$2" 0.0.1
  wine_run msiexec /i "$older/$name.msi" /qn
  wine_run msiexec /i "$dist/$name.msi" /qn
  if has_entry "$(uninstall_entry "$older/$name.msi")" "$view"; then
    echo "$name.msi left the older version installed beside it"
    return 1
  fi
  same_files "$name" "$files"
  wine_run msiexec /x "$dist/$name.msi" /qn
  files_as_before "$name" "$name.msi's uninstall after an upgrade"
}

# check_windows TRIPLET: the archive and the installer of a Windows target,
# its program run by the target's wine where that wine starts.
check_windows() {
  local processor name wine
  processor=$(target_fact "$1" CMAKE_SYSTEM_PROCESSOR)
  prefix=$work/wine-$processor
  name=$(windows_name "$1" "$version")
  wine=$(target_fact "$1" CONTO_WINE_PROGRAM)
  PATH=/usr/lib/wine:$PATH "$wine" --version >/dev/null 2>&1 || wine=
  (cd "$work" && unzip -q "$dist/$name.zip")
  if [ -n "$wine" ]; then
    check_sessions --crlf bash "$repo/tools/under_wine.sh" "$prefix" \
      "$wine" "$work/$name/conto.exe"
  else
    echo "release: no wine starts $1's programs here: $name is not run"
  fi
  check_msi "$name" "$processor" "$wine"
  echo "release: $1's artefacts run"
}

native=$(dpkg --print-architecture)
check_linux "$native" "$native" "$(rpm --eval '%{_arch}')"
# check_linux_target TRIPLET ARCH: a Linux target's artefacts, its programs
# under its emulator.
check_linux_target() {
  check_linux "$2" "$(deb_arch "$1")" "$(target_fact "$1" CONTO_RPM_ARCH)" \
    "$(target_fact "$1" CONTO_QEMU)"
  echo "release: $1's artefacts run"
}
each_target check_windows check_linux_target

# rpmlint with its defaults and release/rpmlint.toml, and its suggestion
# of PIE silenced for the .rpm files whose programs stay EXEC: no error, no
# warning.
exec_rpms=$(for triplet in $(targets); do
  if [ "$(target_fact "$triplet" CONTO_STATIC_PIE)" = OFF ]; then
    target_fact "$triplet" CONTO_RPM_ARCH
  fi
done | paste -s -d '|')
printf 'addFilter(r"conto[.](%s): W: position-independent-executable-suggested")\n' \
  "$exec_rpms" >"$work/rpmlintrc"
said=$(rpmlint -c "$repo/release/rpmlint.toml" -r "$work/rpmlintrc" \
  "$dist"/*.rpm 2>&1) || { printf '%s\n' "$said"; exit 1; }
grep -q ' 0 errors, 0 warnings,' <<<"$said" || { printf '%s\n' "$said"; exit 1; }

# The source release where no git repository is, and no git: make test.
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
mkdir "$outside/bin"
printf '#!/bin/sh\necho "git: not in the source release" >&2\nexit 127\n' \
  >"$outside/bin/git"
chmod +x "$outside/bin/git"
tar -C "$outside" -xzf "$dist/conto-$version.tar.gz"
(cd "$outside/conto-$version" && GIT_CEILING_DIRECTORIES=$outside \
  PATH=$outside/bin:$PATH make test >"$outside/make-test.log" 2>&1) ||
  { cat "$outside/make-test.log"; echo "the source release fails make test"; exit 1; }
echo "release: conto-$version.tar.gz passes make test without git"

# The same release again, from the last commit, by another builder: the
# namespaces' root names the host, then hands over to user 4242.
clone="$work/the other clone/conto"
git clone -q --no-checkout "$repo" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
mkdir "$work/other home"
(cd "$clone" && umask 077 && HOME="$work/other home" USER=builder \
  LOGNAME=builder TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  unshare --user --map-root-user --uts sh -c 'hostname other-builder &&
    exec unshare --user --map-user=4242 --map-group=4242 \
      faketime -f +400d make release' >"$work/other-release.log" 2>&1) ||
  { cat "$work/other-release.log"; echo "the other builder's release failed"; exit 1; }
if ! diff -r -q "$dist" "$clone/dist"; then
  diffoscope --exclude-directory-metadata=yes --text "$work/diffoscope.txt" \
    "$dist" "$clone/dist" >/dev/null 2>&1 || true
  head -n 200 "$work/diffoscope.txt"
  echo "the release of the last commit made by another builder differs from" \
    "$dist (all of diffoscope's report: $work/diffoscope.txt)"
  exit 1
fi
echo "release: every artefact runs, and the same commit makes the same bytes" \
  "elsewhere, later, by another user on another host"
