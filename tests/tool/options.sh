#!/usr/bin/env bash
# Every command takes its options the same way: --help and `help COMMAND`, a usage error naming
# the command and its usage line, "--" before an argument that starts with '-', --language as a
# number or a column's name; and a game folder and arguments in any alphabet.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

# Every command the overview lists (a new command is held to the same rules without a change
# here).
commands=$("$tool" --help | sed -n '/^commands:/,/^$/p' | awk '/^  [a-z]/ { print $1 }')
for command in show check find catalogue convert compile names; do
    grep -qx "$command" <<<"$commands" || { echo "FAIL the overview lacks $command"; fail=1; }
done
for command in $commands; do
    out=$("$tool" help "$command" 2>/dev/null)
    check "help $command: status" [ $? -eq 0 ]
    grep -q "^usage: glossmill $command " <<<"$out" || { echo "FAIL help $command: $out"; fail=1; }
    [ "$out" == "$("$tool" "$command" --help 2>/dev/null)" ] || { echo "FAIL $command --help differs"; fail=1; }
    out=$("$tool" "$command" --bogus 2>&1)
    check "$command --bogus: status 2" [ $? -eq 2 ]
    want="glossmill $command: unknown option --bogus (an argument that starts with '-' goes after --)"
    [ "$(head -1 <<<"$out")" == "$want" ] || { echo "FAIL $command --bogus: $out"; fail=1; }
    sed -n 2p <<<"$out" | grep -q "^usage: glossmill $command " || { echo "FAIL $command usage line: $out"; fail=1; }
done
status "help of an unknown command" 2 "$tool" help bogus

# A Russian translation in a folder with a Cyrillic name: LanguageColumn names its column.
game="$work/Игры/vc"
glossmill="$game/quarnby_mods/Glossmill"
mkdir -p "$glossmill" "$game/CLEO/CLEO_TEXT"
{
    printf 'Table,KeyHash,KeyName,american,russian\r\n'
    printf 'MAIN,,START,Start game,Начать игру\r\n'
    printf 'MAIN,,OH,- OH no,- О нет\r\n'
    printf 'LAWYER1,,LAW1_1,See the lawyer,Адвокат\r\n'
} >"$glossmill/gxt.csv"
printf '[Settings]\r\nFontTable=0\r\n' >"$glossmill/glossmill.ini"

# Vice City's stock font has no Cyrillic glyphs: show prints each code it cannot draw as \x{...}.
expect "show --language NAME" '\x{41D}\x{430}\x{447}\x{430}\x{442}\x{44C} \x{438}\x{433}\x{440}\x{443}
- \x{41E} \x{43D}\x{435}\x{442}' "$tool" show "$game" --game vc --language Russian START OH
expect "show --language N" 'Start game' "$tool" show "$game" --game vc --language 0 START
expect "find --language NAME, a Cyrillic argument" $'MAIN/START\tНачать игру' \
    "$tool" find "$game" --game vc --language russian 'ИГРУ'
expect "find: a text that starts with '-'" $'MAIN/OH\t- OH no' "$tool" find "$game" --game vc "- OH"
expect "find: -- before a text that starts with '-'" $'MAIN/OH\t- О нет' \
    "$tool" find "$game" --game vc --language russian -- "- О"
expect "a value that starts with '-'" 'Start game' "$tool" show "$game" --game vc --language -1 START
out=$("$tool" find "$game" --game vc --language polish x 2>&1)
check "a column no CSV column has: status 1" [ $? -eq 1 ]
[ "$out" == "glossmill find: $(shown_path "$glossmill/gxt.csv") has no column polish (its columns: american, russian)" ] ||
    { echo "FAIL no such column: $out"; fail=1; }
status "check --language NAME" 0 "$tool" check "$game" --game vc --language russian
status "check --language N" 0 "$tool" check "$game" --game vc --language 1

# compile: the column and the code page from the settings beside the CSV file.
printf '[Settings]\r\nFontTable=0\r\nLanguageColumn=russian\r\nSACharEncoding=1251\r\n' >"$glossmill/glossmill.ini"
out=$("$tool" compile "$glossmill/gxt.csv" --game sa -o "$work/Игры/ru.gxt" 2>&1)
check "compile a LanguageColumn column: status ($out)" [ $? -eq 0 ]
ini=$(shown_path "$glossmill/glossmill.ini")
want="glossmill compile: wrote $(shown_path "$work/Игры/ru.gxt"): column russian, 2 tables, 3 keys (texts as written), code page 1251; chosen by LanguageColumn in $ini, FontTable in $ini, SACharEncoding in $ini"
[ "$out" == "$want" ] || { printf 'FAIL compile says what it used\n  want: %s\n  got:  %s\n' "$want" "$out"; fail=1; }
# "Начать игру" in code page 1251.
check "compile: code page 1251 bytes" grep -q "cde0f7e0f2fc20e8e3f0f300" <<<"$(hex "$work/Игры/ru.gxt")"
out=$("$tool" compile "$glossmill/gxt.csv" --game sa --language 0 --encoding utf-8 -o "$work/en.gxt" 2>&1)
check "compile: options over the settings ($out)" grep -q "column american, .*; chosen by --language, FontTable in .*, --encoding$" <<<"$out"
status "compile --language N" 0 "$tool" compile "$glossmill/gxt.csv" --game vc --language 0 -o "$work/n.gxt"

# catalogue: San Andreas bytes read in the code page SACharEncoding names; the file just compiled
# in code page 1251 comes back as Cyrillic letters.
sa="$work/Игры/sa"
mkdir -p "$sa/text" "$sa/quarnby_mods/Glossmill"
cp "$work/Игры/ru.gxt" "$sa/text/american.gxt"
printf '[Settings]\r\nFontTable=0\r\nSACharEncoding=1251\r\n' >"$sa/quarnby_mods/Glossmill/glossmill.ini"
out=$("$tool" catalogue "$sa" --game sa -o "$work/Игры/sa.csv" 2>&1)
check "catalogue of a code page 1251 file ($out)" grep -q "(font codes, San Andreas bytes in code page 1251)$" <<<"$out"
check "catalogue: the letters of code page 1251" grep -q ',Начать игру' <<<"$(iconv -f UTF-16LE -t UTF-8 "$work/Игры/sa.csv")"
# To the game's own place, with no settings file: the settings file as a first run writes it.
rm "$sa/quarnby_mods/Glossmill/glossmill.ini"
out=$("$tool" catalogue "$sa" --game sa 2>&1)
check "catalogue writes glossmill.ini ($out)" grep -q "wrote $(shown_path "$sa/quarnby_mods/Glossmill/glossmill.ini" | sed 's/\\/\\\\/g') (the settings a first run writes)" <<<"$out"
check "glossmill.ini as a first run writes it" grep -q '^FontTable=1' "$sa/quarnby_mods/Glossmill/glossmill.ini"
check "glossmill.ini: San Andreas's header" grep -q '^; SACharEncoding: 1 = ANSI 1252, 2 = UTF8' "$sa/quarnby_mods/Glossmill/glossmill.ini"
cp "$sa/quarnby_mods/Glossmill/glossmill.ini" "$work/ini.before"
out=$("$tool" catalogue "$sa" --game sa --force 2>&1)
check "an existing glossmill.ini is left alone ($out)" cmp -s "$sa/quarnby_mods/Glossmill/glossmill.ini" "$work/ini.before"

# show: a key of a mission table, and a mission table's name asked for as a key (the hint goes to
# standard error, which comes first here).
printf '[Settings]\r\nFontTable=0\r\n' >"$glossmill/glossmill.ini"
expect "show: the mission table that holds a key" \
    $'glossmill show: LAW1_1 is in mission table LAWYER1: ask for LAWYER1/LAW1_1\nLAW1°1 missing' \
    "$tool" show "$game" --game vc LAW1_1
expect "show: a mission table asked for as a key" \
    $'glossmill show: LAWYER1 is a mission table, not a key: ask for one of its keys as LAWYER1/KEY\nLAWYER1 missing' \
    "$tool" show "$game" --game vc LAWYER1
expect "show --mission: the key found" 'See the lawyer' "$tool" show "$game" --game vc --mission LAWYER1 LAW1_1
# A key written TABLE/KEY, as find prints it: its mission table is loaded; MAIN/ may be left out.
expect "show TABLE/KEY" $'See the lawyer\nStart game\nStart game' \
    "$tool" show "$game" --game vc LAWYER1/LAW1_1 MAIN/START START
expect "find prints what show takes" $'LAWYER1/LAW1_1\tSee the lawyer' "$tool" find "$game" --game vc lawyer
status "show TABLE/KEY of a mission table in GTA III" 2 "$tool" show "$game" --game iii M1/KEY
status "show TABLE/ without a key" 2 "$tool" show "$game" --game vc LAWYER1/
finish
