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
contents=$work/contents
mkdir -p "$work"
bash "$repo/release/release_contents.sh" "$dist" "$contents"
source "$repo/tests/installed_program.sh"
source "$repo/release/targets.sh"
version=$(cd "$repo" && dpkg-parsechangelog -SVersion)

# check_rpm RPMARCH [EMULATOR]: the .rpm of RPMARCH installed into a scratch
# root answers every session; removed, it leaves no file there but rpm's
# database. (--force-debian: Debian's rpm would otherwise say to use apt.)
check_rpm() {
  local root=$work/rpm-$1
  mkdir -p "$root"
  rpm --root "$root" --initdb
  find "$root" ! -type d | sort >"$root.before"
  rpm --root "$root" --force-debian --ignorearch -i "$dist/conto-$version-1.$1.rpm"
  check_installed "$root/usr" "${@:2}"
  rpm --root "$root" --force-debian -e conto
  if ! find "$root" ! -type d | sort | diff "$root.before" - ||
    find "$root" -name 'conto*' | grep .; then
    echo "rpm -e conto left those in $root"
    return 1
  fi
}

# check_linux ARCH DEBARCH RPMARCH [EMULATOR]: the archive of ARCH, its .deb
# and its .rpm where their architectures are given, as release_contents.sh
# unpacked them, their programs started through EMULATOR if given.
check_linux() {
  local arch=$1 deb_arch=$2 rpm_arch=$3
  shift 3
  check_installed "$contents/$arch/archive/conto-$version-$arch" "$@"
  [ -z "$rpm_arch" ] || check_rpm "$rpm_arch" "$@"
  [ -n "$deb_arch" ] || return 0
  check_installed "$contents/$arch/deb/usr" "$@"
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
    "$dist/conto_${version}_$deb_arch.deb"
}

# wine_run PROGRAM [ARG...], in $prefix, a prefix for each target: an
# uninstall leaves an empty entry on PATH, where wine's cmd stops looking.
wine_run() { bash "$repo/release/cross/under_wine.sh" "$prefix" wine64 "$@"; }

# system_path: the PATH of the system's environment, as the registry holds it.
system_path() {
  wine_run reg query \
    'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' \
    /v PATH | sed -n 's/^ *PATH *REG_EXPAND_SZ *//p' | tr -d '\r'
}

# installed MSI VIEW: the installer's uninstall entry stands in the VIEW (32
# or 64) of the registry.
installed() {
  local code
  code=$(msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p')
  wine_run reg query \
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" \
    "/reg:$2" >/dev/null 2>&1
}

# same_files NAME FOLDER: FOLDER holds the files of NAME's zip.
same_files() {
  local file
  for file in conto.exe README.txt LICENSE.txt NOTICES.txt; do
    cmp "$contents/$1/zip/$1/$file" "$2/$file"
  done
}
# as_before NAME WHAT: after WHAT, drive C holds what it held before NAME.msi
# was first installed (msiexec's own folder may stay, empty).
as_before() {
  rmdir "$prefix/drive_c/windows/Installer" 2>/dev/null || true
  if find "$prefix/drive_c" | sort | comm -3 "$work/$1.before" - | grep .; then
    echo "$2 changed those files"
    return 1
  fi
}

# check_msi NAME PROCESSOR [WINE]: DIST/NAME.msi under wine's msiexec, as
# release/README.md tells, `conto` answering the sessions from PATH if WINE
# starts it (wine keeps a trailing ; on PATH after an uninstall).
check_msi() {
  local name=$1 msi=$dist/$1.msi wine=${3-} folder view path older
  case $2 in
    x86_64) folder='Program Files' view=64 ;;
    *) folder='Program Files (x86)' view=32 ;;
  esac
  path=$(system_path)
  find "$prefix/drive_c" | sort >"$work/$name.before"
  wine_run msiexec /i "$msi" /qn
  same_files "$name" "$prefix/drive_c/$folder/conto"
  [ "$(system_path)" = "$path;C:\\$folder\\conto\\" ] ||
    { echo "$name.msi made PATH $(system_path)"; return 1; }
  installed "$msi" "$view" || { echo "$name.msi made no uninstall entry"; return 1; }
  [ -z "$wine" ] || check_sessions --crlf bash "$repo/release/cross/under_wine.sh" \
    "$prefix" "$wine" cmd /c conto
  wine_run msiexec /x "$msi" /qn
  as_before "$name" "$name.msi's uninstall"
  [ "$(system_path)" = "$path;" ] ||
    { echo "$name.msi's uninstall left PATH $(system_path)"; return 1; }
  ! installed "$msi" "$view" || { echo "$name.msi's uninstall left its entry"; return 1; }
  # (Wine leaves an empty entry on PATH after an upgrade: no sessions then.)
  older=$work/$name-older
  mkdir "$older"
  SOURCE_DATE_EPOCH=0 bash "$repo/release/msi.sh" "$older" "$name" "$repo" \
    "$contents/$name/zip/$name" "$2" 0.0.1
  wine_run msiexec /i "$older/$name.msi" /qn
  wine_run msiexec /i "$msi" /qn
  ! installed "$older/$name.msi" "$view" ||
    { echo "$name.msi left the older version installed beside it"; return 1; }
  same_files "$name" "$prefix/drive_c/$folder/conto"
  wine_run msiexec /x "$msi" /qn
  as_before "$name" "$name.msi's uninstall after an upgrade"
}

# check_windows TARGET: the zip and the installer of a Windows target, its
# program run by the target's wine where that wine starts (32-bit wine needs
# a kernel that runs i386 code).
check_windows() {
  local processor name wine
  processor=$(target_fact "$1" processor)
  prefix=$work/wine-$processor
  name=$(windows_name "$1" "$version")
  wine=$(target_fact "$1" runner)
  if PATH=/usr/lib/wine:$PATH "$wine" --version >/dev/null 2>&1; then
    check_sessions --crlf bash "$repo/release/cross/under_wine.sh" "$prefix" \
      "$wine" "$contents/$name/zip/$name/conto.exe"
  else
    echo "release: no wine starts $1's programs here: $name is not run"
    wine=
  fi
  check_msi "$name" "$processor" "$wine"
  echo "release: $1's artefacts run"
}
check_linux_target() {
  check_linux "$2" "$2" "$(target_fact "$1" rpm_arch)" \
    "$(target_fact "$1" runner)"
  echo "release: $1's artefacts run"
}
native=$(dpkg --print-architecture)
check_linux "$native" "$native" "$(rpm --eval '%{_arch}')"
each_target check_windows check_linux_target

# The WebAssembly program under Node; the page of its zip in chromium,
# firefox-esr and WebKitGTK, from a server and from disk, against this
# machine's static program.
check_sessions --directory-error "$(sed -n \
  's/^set(CONTO_DIRECTORY_ERROR "\(.*\)")$/\1/p' "$repo/release/cross/wasm32-wasi.cmake")" \
  node "$repo/release/cross/run_wasi.mjs" "$dist/conto-$version-wasm32-wasi.wasm"
make -s -C "$repo" tests/web/node_modules/.package-lock.json
node "$repo/tests/web/page_test.mjs" "$contents/web/conto-$version-web" \
  "$contents/$native/archive/conto-$version-$native/bin/conto" "$repo/README.md"
echo "release: the WebAssembly program and its page run"

# rpmlint's suggestion of PIE silenced for the .rpm files that stay EXEC.
exec_rpm() {
  [ "$(target_fact "$1" static_pie)" = yes ] || target_fact "$1" rpm_arch
}
exec_rpms=$(each_target : exec_rpm | paste -s -d '|')
printf 'addFilter(r"conto[.](%s): W: position-independent-executable-suggested")\n' \
  "$exec_rpms" >"$work/rpmlintrc"
if ! said=$(rpmlint -c "$repo/release/rpmlint.toml" -r "$work/rpmlintrc" \
  "$dist"/*.rpm 2>&1) || ! grep -q ' 0 errors, 0 warnings,' <<<"$said"; then
  printf '%s\n' "$said"
  exit 1
fi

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

# The same release by another builder: the namespaces' root names the host,
# then hands over to user 4242, whose clock must have moved on.
clone="$work/the other clone/conto"
bash "$repo/release/clone.sh" "$clone"
mkdir "$work/other home"
# shellcheck disable=SC2016 # for the shells inside the namespaces to expand
(cd "$clone" && umask 077 && HOME="$work/other home" USER=builder \
  LOGNAME=builder TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  LATER=$(($(date +%s) + 399 * 86400)) \
  unshare --user --map-root-user --uts sh -c 'hostname other-builder &&
    exec unshare --user --map-user=4242 --map-group=4242 faketime -f +400d \
      sh -c "[ \$(date +%s) -gt \$LATER ] && exec make release"' \
  >"$work/other-release.log" 2>&1) ||
  { cat "$work/other-release.log"; echo "the other builder's release failed"; exit 1; }
if ! diff -r -q "$dist" "$clone/dist"; then
  diffoscope --exclude-directory-metadata=yes --text "$work/diffoscope.txt" \
    "$dist" "$clone/dist" >/dev/null 2>&1 || true
  head -n 200 "$work/diffoscope.txt"
  echo "the release made by another builder differs from $dist" \
    "(all of diffoscope's report: $work/diffoscope.txt)"
  exit 1
fi
echo "release: every artefact runs, and the same commit makes the same bytes" \
  "elsewhere, later, by another user on another host"
