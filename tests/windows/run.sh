#!/usr/bin/env bash
# Runs a Windows test program under wine64 with a prefix of its own inside the build folder.
set -euo pipefail
exe="$(realpath "$1")"
[ -f "$exe" ] || { echo "missing $exe"; exit 1; }
wine=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine=$(command -v wine64)
export WINEPREFIX="$(dirname "$exe")/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
"$wine" "$exe"
