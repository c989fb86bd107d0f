#!/usr/bin/env bash
# glossmill.exe (under wine64) checking a San Andreas catalogue with its output to a character
# device, as NUL is, against the same check with its output to a file:
#   GOAL windows-check-to-nul-vs-file <time to /dev/null / time to a file> <= 1.5
# The catalogue is written by the Linux tool from the San Andreas GXT files of
# ../shared/realdata (read in place through a link, never copied), into a temporary folder.
# Each way is timed three times; the fastest run counts. Wine's start-up is part of every run.
set -u
native="$1"
exe="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
realdata="$here/../../shared/realdata/gxt/SA"
gxt=$(ls "$realdata"/*american*.gxt 2>/dev/null | head -n 1)
if [ ! -x "$native" ] || [ ! -f "$exe" ] || [ -z "$gxt" ]; then
    echo "GOAL windows-check-to-nul-vs-file not measured (needs $native, $exe and a San Andreas GXT file in $realdata)"
    exit 0
fi
source "$here/../tests/windows/wine.sh" "$exe"
source "$here/../tests/tool/support/paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/text"
ln -s "$gxt" "$work/game/text/american.gxt"
"$native" catalogue "$work/game" --game sa -o "$work/gxt.csv" >/dev/null || exit 1
csv="$(windows_path "$work/gxt.csv")"

fastest() { # the fastest of three runs, in seconds; $1: where the output goes
    local best="" t
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        if [ "$1" == nul ]; then
            "$wine" "$exe" check "$csv" --game sa >/dev/null 2>&1
        else
            "$wine" "$exe" check "$csv" --game sa >"$work/out.txt" 2>&1
        fi
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}
"$wine" "$exe" --version >/dev/null 2>&1  # the prefix made before the timings
toFile=$(fastest file)
toNul=$(fastest nul)
bytes=$(stat -c %s "$work/out.txt")
printf 'check of %s bytes of catalogue, %s bytes of output: %.3f s to a file, %.3f s to /dev/null\n' \
    "$(stat -c %s "$work/gxt.csv")" "$bytes" "$toFile" "$toNul"
awk -v n="$toNul" -v f="$toFile" 'BEGIN { printf "GOAL windows-check-to-nul-vs-file %.2f <= 1.5\n", n / f }'
