#!/usr/bin/env bash
# glossmill.exe under wine64 prints texts that show right in a Windows console, whatever its code
# page (wide-character output), and as UTF-8 bytes when its output is redirected. `script` gives
# the program a terminal, which Wine turns into a console.
set -u
exe="$(realpath "$1")"
source "$(dirname "$0")/wine.sh" "$exe"
source "$(dirname "$0")/../tool/support/common.sh"

mkdir -p "$work/game/quarnby_mods/Glossmill"
# Letters of code page 1252 and of none of the console's usual code pages.
printf 'Table,KeyHash,KeyName,american\nMAIN,,WORD,Caf\xc3\xa9 \xd0\x96\xd1\x83\xd0\xba \xe2\x82\xac\n' \
    >"$work/game/quarnby_mods/Glossmill/gxt.csv"
# San Andreas with UTF-8 fonts draws every one of them (the stock fonts of III and Vice City
# would get ? and EUR).
printf '[Settings]\r\nSACharEncoding=2\r\n' >"$work/game/quarnby_mods/Glossmill/glossmill.ini"
game="$(windows_path "$work/game")"
want=$'Caf\xc3\xa9 \xd0\x96\xd1\x83\xd0\xba \xe2\x82\xac'

redirected=$("$wine" "$exe" show "$game" --game sa WORD | od -An -tx1 | tr -d ' \n')
expected=$(printf '%s\r\n' "$want" | od -An -tx1 | tr -d ' \n')
[ "$redirected" == "$expected" ] || { echo "FAIL redirected: $redirected, want $expected"; fail=1; }

console=$(script -qec "'$wine' '$exe' show '$game' --game sa WORD" /dev/null)
grep -qF "$want" <<<"$console" || { echo "FAIL console: $(od -c <<<"$console" | head -5)"; fail=1; }
finish
