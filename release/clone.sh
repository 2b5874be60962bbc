#!/usr/bin/env bash
# A fresh clone at DIR of the last commit of the repository that holds this
# script, with nothing of its work tree: what the release's steps build from.
# Usage: clone.sh DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
git clone -q --no-checkout "$repo" "$1"
git -C "$1" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
