# shellcheck shell=bash
# The cross targets, for the scripts that install, build and release for
# them (sourced). Each is one toolchain file, cmake/toolchains/TRIPLET.cmake,
# which sets, one `set(NAME VALUE)` a line, besides what CMake needs:
#   CONTO_TRIPLET      the target, as the file is named;
#   CONTO_DEBIAN_ARCH  Debian's name for its architecture, unset for Windows;
#   CONTO_RPM_ARCH     rpm's name for it, where rpm-based distributions
#                      (Fedora, openSUSE, RHEL) ship it: an .rpm then;
#   CONTO_PACKAGES     the Debian packages that build and run it here: its
#                      compiler and its emulator;
#   CONTO_QEMU         the qemu-user program that runs it, where there is one;
#   CONTO_WINE_PROGRAM the wine program that runs it, for Windows;
#   CONTO_DEBIAN_LIBRARIES
#                      OFF where Debian's archive has no libraries of its
#                      architecture: no .deb then, and its static programs
#                      link the cross compiler's own C library, whose
#                      complete source the archive does not keep, so the
#                      release ships nothing of it (make cross tests it);
#   CONTO_STATIC_PIE   OFF where its C library has no start file for a static
#                      position-independent program (rcrt1.o), with the
#                      reason: its static programs are then ELF type EXEC,
#                      elsewhere DYN without an interpreter (-static-pie);
#   CONTO_MACHINE      the machine its programs are for, as
#                      release/release_contents.sh's machine() describes one;
#   CONTO_VERIFY_TOO   ON where make verify checks it too.
# Adding a target is adding its file: the presets, the Makefile, .ci/run and
# the release scripts take every file they find.

toolchains=$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake/toolchains" && pwd)

# targets: every target's triplet, one a line.
targets() {
  basename -s .cmake "$toolchains"/*.cmake
}

# target_fact TRIPLET NAME: the value that TRIPLET's file sets NAME to, empty
# where it sets none.
target_fact() {
  [ -f "$toolchains/$1.cmake" ] || { echo "no target $1" >&2; return 1; }
  sed -n "s/^set($2 \(.*\))\$/\1/p" "$toolchains/$1.cmake"
}

# each_target WINDOWS LINUX: for each target that the release ships, runs
# WINDOWS TRIPLET for each target without a Debian architecture, a Windows
# one, and LINUX TRIPLET ARCH for each other, ARCH being its Debian
# architecture.
each_target() {
  local triplet arch
  for triplet in $(targets); do
    [ "$(target_fact "$triplet" CONTO_DEBIAN_LIBRARIES)" != OFF ] || continue
    arch=$(target_fact "$triplet" CONTO_DEBIAN_ARCH)
    if [ -z "$arch" ]; then "$1" "$triplet"; else "$2" "$triplet" "$arch"; fi
  done
}

# windows_name TRIPLET VERSION: the name, without its extension, of a Windows
# target's zip and installer, which tell it by its processor.
windows_name() {
  echo "conto-$2-windows-$(target_fact "$1" CMAKE_SYSTEM_PROCESSOR)"
}

# deb_arch TRIPLET: the Debian architecture that a release makes TRIPLET's
# .deb for; empty when it makes none.
deb_arch() {
  [ "$(target_fact "$1" CONTO_DEBIAN_LIBRARIES)" = OFF ] ||
    target_fact "$1" CONTO_DEBIAN_ARCH
}
