#!/usr/bin/env bash
# glossmill check: one line per problem of a CSV file, FILE:LINE: error|warning: message; status
# 0 without errors, 1 with, 2 for wrong usage.
set -u
tool="$1"
source "$(dirname "$0")/support/paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
run() { # file, game: the tool's output, its status on the last line
    "$tool" check "$1" --game "$2" 2>&1
    echo "status $?"
}
expect_line() { # description, output, line
    grep -qxF "$3" <<<"$2" || { printf 'FAIL %s: no line\n  %s\nin:\n%s\n' "$1" "$3" "$2"; fail=1; }
}

good="$work/good.csv"
printf 'sep=,\r\nTable,KeyHash,KeyName,american,french\r\nMAIN,,HELLO,Hi,Salut\r\nM1,,M1_A,"a, b",c\r\n' >"$good"
out=$(run "$good" vc)
[ "$out" == "status 0" ] || { echo "FAIL a sound file: $out"; fail=1; }

bad="$work/bad.csv"
{
    printf 'sep=,\r\nTable,KeyHash,KeyName,american,french\r\n'
    printf 'MAIN,,HELLO,Hi ,Salut\r\n'         # 3: trailing space
    printf 'MAIN,,SHORT\r\n'                   # 4: too few fields
    printf 'main,,A,a,b\r\n'                   # 5: main in lower case
    printf 'MAIN,,LONGKEY12,x,y\r\n'           # 6: key cut to 8
    printf 'MAIN,,LONGKEY1,x,y\r\n'            # 7: the same stored key
    printf 'MAIN,,F,=SUM(A1),Err:502\r\n'      # 8: formula and error cells
    printf 'MAIN,,T,12, pizza,x\r\n'           # 9: unquoted comma
    printf 'MAIN,,U,~r~red ~w,x\r\n'           # 10: unbalanced token
} >"$bad"
out=$(run "$bad" vc)
f=$(shown_path "$bad")
expect_line "trailing space" "$out" "$f:3: warning: trailing space in column american"
expect_line "short row" "$out" "$f:4: error: the row has 3 fields, the language columns need 5: the game never reads it"
expect_line "main" "$out" "$f:5: error: table 'main' is not the main table (only MAIN, in capitals, is)"
expect_line "long key" "$out" "$f:6: error: key LONGKEY12 is longer than 8 characters: the game keeps LONGKEY1"
expect_line "two keys become one" "$out" "$f:7: error: key LONGKEY1 is already in table MAIN at line 6: only one of the two rows is shown"
expect_line "formula" "$out" "$f:8: warning: '=SUM(A1)' in column american starts with '=': a spreadsheet that does not import the columns as text turns it into a formula"
expect_line "error cell" "$out" "$f:8: error: 'Err:502' in column french is a spreadsheet's error value, not a text (the cell was taken for a formula: import the columns as text)"
expect_line "unquoted comma" "$out" "$f:9: error: the row has 6 fields, the header 5: an unquoted comma moves the texts after it to the wrong columns"
expect_line "token" "$out" "$f:10: warning: unbalanced ~ token in column american"
expect_line "status" "$out" "status 1"
[ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 9 ] || { echo "FAIL bad: not 9 problems:"; echo "$out"; fail=1; }

sa="$work/sa.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,0x0056529D,FEP_STA,Start\r\nMAIN,0x12345678,FEP_STB,\xd0\x96\r\nMAIN,0x0056529D,,dup\r\n' >"$sa"
out=$(run "$sa" sa)
f=$(shown_path "$sa")
grep -F "$f:3: error: KeyName FEP_STB has the hash 0x" <<<"$out" |
    grep -q "not the row's KeyHash 0x12345678: the name wins, so the text goes to another key$" ||
    { echo "FAIL name and hash: $out"; fail=1; }
expect_line "sa duplicate" "$out" "$f:4: error: key 0x0056529D (0x0056529D) is already in table MAIN at line 2: only one of the two rows is shown"
expect_line "sa encoding" "$out" "$f:3: error: 'Ж' in column american has no byte in code page 1252: San Andreas shows it as ? (with SACharEncoding=1)"

for args in "" "$good" "$good --game gta" "$good --game vc --bogus"; do
    # shellcheck disable=SC2086
    "$tool" check $args >/dev/null 2>&1
    s=$?
    [ $s -eq 2 ] || { echo "FAIL usage '$args': status $s"; fail=1; }
done
"$tool" check "$work/none.csv" --game vc >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL a missing file: not status 1"; fail=1; }

# A game folder: its settings file, then the CSV file it names.
game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill"
cp "$good" "$game/quarnby_mods/Glossmill/gxt.csv"
printf '[Settings]\r\nEnable=1\r\nColour=red\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$(run "$game" vc)
sep=/
[ -n "${GLOSSMILL_WINDOWS_PATHS:-}" ] && sep='\'
ini="$(shown_path "$game")$sep"'quarnby_mods\Glossmill\glossmill.ini'
expect_line "unknown key" "$out" "$ini:3: warning: Colour: unknown key, ignored"
expect_line "game folder status" "$out" "status 0"
printf '[Settings]\r\nGxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv ; mine\r\n' \
    >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$(run "$game" vc)
expect_line "comment after the value" "$out" "$ini:2: error: GxtCsvPath: a comment after the value becomes part of the value (put comments on a line of their own)"
printf '[Settings]\r\nGxtCsvPath=C:\\texts\\gxt.csv\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$(run "$game" vc)
expect_line "absolute path" "$out" "$ini:0: error: GxtCsvPath C:\texts\gxt.csv is not relative to the game folder: the game reads no CSV file"
expect_line "absolute path status" "$out" "status 1"

# Catalogues of real GXT files (read in place, never copied) are sound: no errors.
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}/gxt"
if [ -d "$realdata" ]; then
    for g in "iii III/adayinlc_american.gxt" "vc VC/vcupdatedscm_american.gxt" "sa SA/tbone_american.gxt"; do
        set -- $g
        real="$work/real-$1"
        mkdir -p "$real/TEXT"
        cp "$realdata/$2" "$real/TEXT/american.gxt"
        "$tool" catalogue "$real" --game "$1" >/dev/null 2>&1 || { echo "FAIL real $1 catalogue"; fail=1; }
        out=$(run "$real/quarnby_mods/Glossmill/gxt.csv" "$1")
        grep -q ": error: " <<<"$out" && { echo "FAIL real $1: errors in a catalogue:"; grep ": error: " <<<"$out" | head -5; fail=1; }
        expect_line "real $1 status" "$out" "status 0"
    done
else
    echo "skipped the real GXT files: $realdata is not there"
fi

[ $fail -eq 0 ] && echo "check: all checks passed"
exit $fail
