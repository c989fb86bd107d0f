#!/usr/bin/env bash
# Runs a Windows test program under wine64 with a prefix of its own inside the build folder.
set -euo pipefail
exe="$(realpath "$1")"
[ -f "$exe" ] || { echo "missing $exe"; exit 1; }
source "$(dirname "$0")/wine.sh" "$exe"
"$wine" "$exe"
