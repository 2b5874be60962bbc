#!/usr/bin/env bash
# Installs the build into a temporary prefix, runs the installed program
# through a short session and renders the installed manual with warnings on.
# The Debian package has its own check: release/package_check.sh.
# Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
CMAKE=$cmake
source "$(dirname "$0")/../installed_program.sh"

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
check_installed "$work/prefix"
echo "installed, ran and rendered"
