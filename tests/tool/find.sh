#!/usr/bin/env bash
# glossmill find: table, key and text of every row whose text holds a text, letter case ignored,
# in the column the game reads in the language given, from the CSV file the settings name.
set -u
tool="$1"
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
mkdir -p "$game/quarnby_mods/Glossmill"
{
    printf 'Table,KeyHash,KeyName,american,french\n'
    printf 'MAIN,,INTRO,Welcome to Liberty City,Bienvenue \xc3\xa0 Liberty City\n'
    printf 'MAIN,0x0056529D,,Stats,Statistiques\n'
    printf 'MAIN,,OUTRO,"Goodbye, city\tnow",Au revoir\n'
    printf 'M1,,M1_A,Go to the CITY hall,Allez\n'
} >"$game/quarnby_mods/Glossmill/gxt.csv"

expect "every table, any case" \
    $'MAIN\tINTRO\tWelcome to Liberty City\nMAIN\tOUTRO\tGoodbye, city\\x09now\nM1\tM1_A\tGo to the CITY hall' \
    "$tool" find "$game" --game vc city
expect "the column of the language, letters beyond ASCII" \
    $'MAIN\tINTRO\tBienvenue \xc3\xa0 Liberty City' "$tool" find --language 1 "$game" --game vc $'\xc3\x80 LIBERTY'
expect "San Andreas: the key hash where the row has no name" $'MAIN\t0x0056529D\tStats' \
    "$tool" find "$game" --game sa STATS
status "nothing found" 1 "$tool" find "$game" --game iii nowhere
expect "nothing found: one line" 1 bash -c "\"\$@\" 2>&1 | wc -l" _ "$tool" find "$game" --game iii nowhere

mkdir -p "$game/texts"
printf '[Settings]\r\nGxtCsvPath=texts\\mine.csv\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
printf 'Table,KeyHash,KeyName,american\nMAIN,,MINE,My own city\n' >"$game/texts/mine.csv"
expect "the CSV file the settings name" $'MAIN\tMINE\tMy own city' "$tool" find "$game" --game iii CITY

status "no TEXT" 2 "$tool" find "$game" --game vc
status "unknown option" 2 "$tool" find "$game" --game vc --bogus city
status "unknown game" 2 "$tool" find "$game" --game gta4 city
status "bad language" 2 "$tool" find "$game" --game vc --language x city
status "missing folder" 1 "$tool" find "$work/none" --game vc city
[ $fail -eq 0 ] && echo "find: all checks passed"
exit $fail
