#!/usr/bin/env bash
# glossmill.exe under wine64 writes its output in blocks wherever it goes: to a character device
# (/dev/null, which Windows programs see as NUL's kind of device), a file and a pipe, at most one
# WriteFile call per 512 bytes of output. A Wine relay trace of KERNEL32.WriteFile counts them.
set -u
exe="$(realpath "$1")"
source "$(dirname "$0")/wine.sh" "$exe"
source "$(dirname "$0")/../tool/support/common.sh"

# A CSV whose check reports a few hundred lines: keys too long for Vice City, one per row.
csv="$work/gxt.csv"
{ printf 'Table,KeyHash,KeyName,american\r\n'
  for i in $(seq 1000 1400); do printf 'MAIN,,KEY_TOO_LONG_%s,text %s\r\n' "$i" "$i"; done; } >"$csv"
csvw="$(windows_path "$csv")"

# The output's size, from a run into a file.
"$wine" "$exe" check "$csvw" --game vc >"$work/out.txt" 2>&1
bytes=$(stat -c %s "$work/out.txt")
[ "$bytes" -gt 8192 ] || { echo "FAIL the fixture gives only $bytes bytes of output"; fail=1; }
most=$((bytes / 512 + 1))

# WriteFile calls: to /dev/null, to a file, to a pipe.
count() { grep -c 'Call KERNEL32\.WriteFile(' "$1"; }
for to in devnull file pipe; do
    trace="$work/relay-$to.txt"
    case "$to" in
        devnull) WINEDEBUG=+relay "$wine" "$exe" check "$csvw" --game vc >/dev/null 2>"$trace" ;;
        file) WINEDEBUG=+relay "$wine" "$exe" check "$csvw" --game vc >"$work/o.txt" 2>"$trace" ;;
        pipe) WINEDEBUG=+relay "$wine" "$exe" check "$csvw" --game vc 2>"$trace" | cat >/dev/null ;;
    esac
    calls=$(count "$trace")
    echo "output to $to: $bytes bytes in $calls WriteFile calls"
    [ "$calls" -ge 1 ] || { echo "FAIL $to: no WriteFile call traced"; fail=1; }
    [ "$calls" -le "$most" ] || { echo "FAIL $to: $calls WriteFile calls for $bytes bytes, want at most $most"; fail=1; }
done
finish
