#!/usr/bin/env bash
# glossmill show: the texts a game folder would give, per game, language and mission table, as
# printable UTF-8 or raw code units; errors name the problem with status 2 (usage) or 1.
set -u
tool="$1"
source "$(dirname "$0")/support/paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
expect() { # description, expected output, command...
    local what="$1" want="$2"
    shift 2
    local got
    got=$("$@" 2>&1)
    [ "$got" == "$want" ] || { printf 'FAIL %s\n  want: %s\n  got:  %s\n' "$what" "$want" "$got"; fail=1; }
}
status() { # description, expected status, command...
    local what="$1" want="$2"
    shift 2
    "$@" >/dev/null 2>&1
    local got=$?
    [ "$got" -eq "$want" ] || { echo "FAIL $what: status $got, want $want"; fail=1; }
}

game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill" "$game/CLEO/CLEO_TEXT"
# UTF-8 with its mark; é in the text; a backslash; a quoted field with a comma.
printf '\xef\xbb\xbfTable,KeyHash,KeyName,american,french\r\n' >"$game/quarnby_mods/Glossmill/gxt.csv"
printf 'MAIN,,INTRO,Caf\xc3\xa9 \\ bar,Bonjour\r\nMAIN,,COMMA,"a, b",\r\nM1,,M1_A,Mission,Mission fr\r\n' \
    >>"$game/quarnby_mods/Glossmill/gxt.csv"
printf 'CK\tcleo\ttext\r\nINTRO from cleo\r\n' >"$game/CLEO/CLEO_TEXT/mod.fxt"
before=$(cd "$game" && find . -type f | sort | xargs md5sum)

for g in iii vc sa; do
    expect "$g lookups" $'from cleo\na, b\ncleo\\x09text\nNOPE missing' \
        "$tool" show "$game" --game "$g" INTRO COMMA CK NOPE
done
after=$(cd "$game" && find . -type f | sort | xargs md5sum)
[ "$before" == "$after" ] || { echo "FAIL the game folder was changed"; fail=1; }
rm "$game/CLEO/CLEO_TEXT/mod.fxt"
before=$(cd "$game" && find . -type f | sort | xargs md5sum)
expect "vc french and a mission table" $'Bonjour\nMission fr' \
    "$tool" show "$game" --game vc --language 1 --mission M1 INTRO M1_A
expect "language number out of range reads american" 'Café \\ bar' \
    "$tool" show "$game" --game sa --language -1 INTRO
expect "iii raw units" '0043 0061 0066 00E9 0020 005C 0020 0062 0061 0072' \
    "$tool" show "$game" --game iii --raw INTRO
expect "sa raw bytes, code page 1252" '43 61 66 E9 20 5C 20 62 61 72' \
    "$tool" show "$game" --game sa --raw INTRO
printf '[Settings]\r\nSACharEncoding=2\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
expect "sa raw bytes, UTF-8 setting" '43 61 66 C3 A9 20 5C 20 62 61 72' \
    "$tool" show "$game" --game sa --raw INTRO
expect "sa UTF-8 decoded back" 'Café \\ bar' "$tool" show "$game" --game sa INTRO
rm "$game/quarnby_mods/Glossmill/glossmill.ini"
after=$(cd "$game" && find . -type f | sort | xargs md5sum)
[ "$before" == "$after" ] || { echo "FAIL the game folder was changed"; fail=1; }

status "missing folder" 1 "$tool" show "$work/none" --game iii INTRO
status "unknown game" 2 "$tool" show "$game" --game gta4 INTRO
status "bad language" 2 "$tool" show "$game" --game vc --language x INTRO
status "language beyond a byte" 2 "$tool" show "$game" --game iii --language 300 INTRO
status "no key" 2 "$tool" show "$game" --game iii
status "III has no mission tables" 2 "$tool" show "$game" --game iii --mission M1 INTRO
expect "one line naming the problem" "glossmill show: no such folder: $(shown_path "$work/none")" \
    "$tool" show "$work/none" --game iii INTRO
[ $fail -eq 0 ] && echo "show: all checks passed"
exit $fail
