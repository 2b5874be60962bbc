#!/usr/bin/env bash
# The C library that a Linux target's programs link: Debian's libc6-dev of
# ARCH, of this machine's libc6's version, with libc6 (for CMake's trial
# links) and linux-libc-dev, unpacked into DIR/ARCH from the .debs that apt
# fetches and checks. So every target links one glibc, whose complete source
# the archive keeps (not so the cross compilers' own), and no architecture is
# added to the system. Its dpkg database names the packages for notices.sh.
# A tree that holds that libc6-dev already is left as it is; any other is
# made again. So no tree holds another C library than the one whose source
# the release offers: apt fetches libc6 and libc6-dev of that version or
# fails, and the database says what the .debs say of themselves, which a
# second look at it could not find otherwise.
# Usage: sysroot.sh ARCH DIR
set -euo pipefail
mkdir -p "$2"
arch=$1 tree=$(cd "$2" && pwd)/$1
# Builds that ask at once wait here, and then find it made.
exec 9>>"$tree.lock"
flock 9
version=$(dpkg-query -W -f='${Version}' "libc6:$(dpkg --print-architecture)")
[ "$(dpkg-query --admindir="$tree/var/lib/dpkg" -W -f='${Version}' \
  "libc6-dev:$arch" 2>/dev/null)" != "$version" ] || exit 0
# shellcheck disable=SC1091 # private_apt.sh is checked on its own
source "$(dirname "$0")/private_apt.sh"
work=$tree.new
rm -rf "$work"
private_apt "$work/apt" deb "$arch"
mkdir -p "$work/debs" "$work/tree/var/lib/dpkg/info"
(cd "$work/debs" && apt_log "$work/apt" download \
  "libc6=$version" "libc6-dev=$version" linux-libc-dev)
database=$work/tree/var/lib/dpkg
echo 1 >"$database/info/format"
for deb in "$work"/debs/*.deb; do
  dpkg-deb -x "$deb" "$work/tree"
  { dpkg-deb -f "$deb"; echo 'Status: install ok installed'; echo; } \
    >>"$database/status"
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./$|/.|; s|^\./|/|; s|/$||' \
    >"$database/info/$(dpkg-deb -f "$deb" Package):$arch.list"
done
rm -rf "$tree"
mv "$work/tree" "$tree"
rm -rf "$work"
