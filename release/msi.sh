#!/usr/bin/env bash
# DIST/NAME.msi, made by wixl from conto.wxs with the files of STAGE (the
# target's zip), then given by msibuild what wixl 0.101 cannot write: the
# Environment table, which puts the program's folder on PATH and takes it
# away, and a package code of our own. The GUIDs come from the version and
# the architecture, so that the upgrade code stays for an architecture. Both
# tools' clocks stand at SOURCE_DATE_EPOCH.
# Usage: msi.sh DIST NAME SOURCE STAGE PROCESSOR [VERSION]
#   SOURCE: the source tree; PROCESSOR: the toolchain file's
#   CMAKE_SYSTEM_PROCESSOR; VERSION: the changelog's by default.
set -euo pipefail
dist=$1 name=$2 source=$3 stage=$4
case $5 in
  x86_64) arch=x64 ;;
  i686) arch=x86 ;;
  *) echo "msi.sh: no Windows Installer architecture for $5" >&2; exit 1 ;;
esac
version=${6:-$(dpkg-parsechangelog -l "$source/debian/changelog" -SVersion)}
msi=$dist/$name.msi

# guid WORDS...: a GUID from the hash of the words.
guid() {
  local hash
  hash=$(printf 'conto %s' "$*" | sha256sum)
  hash=${hash^^}
  echo "${hash:0:8}-${hash:8:4}-${hash:12:4}-${hash:16:4}-${hash:20:12}"
}

# at_commit_time COMMAND...: COMMAND with the clock stopped at
# SOURCE_DATE_EPOCH (faketime -f with no @ stands still).
at_commit_time() {
  TZ=UTC faketime -f "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')" "$@"
}

# wixl finds the files by their names, in the folder where it runs.
(cd "$stage" && at_commit_time wixl --arch "$arch" --output "$msi" \
  --define "Version=$version" --define "Arch=$arch" \
  --define "ProductCode=$(guid product "$version" "$arch")" \
  --define "UpgradeCode=$(guid upgrade "$arch")" \
  --define "ComponentGuid=$(guid program "$arch")" \
  "$source/release/conto.wxs")

# The PATH entry: = sets it at install, - removes it at uninstall, * in the
# system's environment; [~]; appends INSTALLDIR to what PATH holds.
# shellcheck disable=SC2016 # the backquotes are SQL's, for msibuild
at_commit_time msibuild "$msi" \
  -q 'CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL,
    `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE,
    `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)' \
  -q "INSERT INTO \`Environment\` (\`Environment\`, \`Name\`, \`Value\`,
    \`Component_\`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Program')" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`)
    VALUES ('RemoveEnvironmentStrings', 3300)" \
  -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`)
    VALUES ('WriteEnvironmentStrings', 5200)" \
  -s "conto, a bank account at the terminal" "conto maintainers" \
  "$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')" \
  "{$(guid package "$version" "$arch")}"
