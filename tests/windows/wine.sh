# Sourced by the scripts that run a Windows program under wine64, with the program as $1:
# `wine` names the 64-bit loader, and the program runs in the prefix WINEPREFIX names, by default
# the folder wineprefix beside the program (created when missing), without Wine's debug output
# or its .NET and HTML installers.
wine=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine=$(command -v wine64)
export WINEPREFIX="${WINEPREFIX:-$(dirname "$(realpath "$1")")/wineprefix}"
export WINEDEBUG=-all
# Wine reads the command line and the file names of Linux in the locale's encoding: UTF-8, so that
# an argument or folder in any alphabet reaches the program whole.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
