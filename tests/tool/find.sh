#!/usr/bin/env bash
# glossmill find: table, key and text of every row whose text holds a text, letter case ignored,
# in the column the game reads in the language given, from the CSV file the settings name.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill"
{
    printf 'Table,KeyHash,KeyName,american,french\n'
    printf 'MAIN,,INTRO,Welcome to Liberty City,Bienvenue \xc3\xa0 Liberty City\n'
    printf 'MAIN,0x0056529D,,Stats,Statistiques\n'
    printf 'MAIN,,OUTRO,"Goodbye, city\tnow",Au revoir\n'
    printf 'M1,,M1_A,Go to the CITY hall,Allez\n'
    printf 'M1,,M1_CR,Inner\rcity,Allez\n'
} >"$game/quarnby_mods/Glossmill/gxt.csv"

expect "every table, any case, texts escaped as show escapes them" \
    $'MAIN/INTRO\tWelcome to Liberty City\nMAIN/OUTRO\tGoodbye, city\\x09now\nM1/M1_A\tGo to the CITY hall\nM1/M1_CR\tInner\\rcity' \
    "$tool" find "$game" --game vc city
expect "the column of the language, letters beyond ASCII" \
    $'MAIN/INTRO\tBienvenue \xc3\xa0 Liberty City' "$tool" find --language 1 "$game" --game vc $'\xc3\x80 LIBERTY'
expect "San Andreas: the key hash where the row has no name" $'MAIN/0x0056529D\tStats' \
    "$tool" find "$game" --game sa STATS
status "nothing found" 1 "$tool" find "$game" --game iii nowhere
expect "nothing found: one line" 1 bash -c "\"\$@\" 2>&1 | wc -l" _ "$tool" find "$game" --game iii nowhere

mkdir -p "$game/texts"
printf '[Settings]\r\nGxtCsvPath=texts\\mine.csv\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
printf 'Table,KeyHash,KeyName,american\nMAIN,,MINE,My own city\n' >"$game/texts/mine.csv"
expect "the CSV file the settings name" $'MAIN/MINE\tMy own city' "$tool" find "$game" --game iii CITY
# The column LanguageColumn names, whatever the language, with its empty cells filled from the
# american column as the game fills them; EmptyTextFallback=0 leaves them empty.
printf '[Settings]\r\nGxtCsvPath=texts\\mine.csv\r\nLanguageColumn=Russian\r\n' \
    >"$game/quarnby_mods/Glossmill/glossmill.ini"
printf 'Table,KeyHash,KeyName,american,russian\nMAIN,,RU,city,gorod\nMAIN,,EMPTY,Empty city,\n' \
    >"$game/texts/mine.csv"
expect "LanguageColumn, whatever the language" $'MAIN/RU\tgorod' \
    "$tool" find "$game" --game vc --language 1 GOROD
expect "an empty cell filled from american" $'MAIN/EMPTY\tEmpty city' "$tool" find "$game" --game vc CITY
printf '[Settings]\r\nGxtCsvPath=texts\\mine.csv\r\nLanguageColumn=russian\r\nEmptyTextFallback=0\r\n' \
    >"$game/quarnby_mods/Glossmill/glossmill.ini"
status "EmptyTextFallback=0 leaves it empty" 1 "$tool" find "$game" --game vc CITY

# What the player saw: the CLEO texts first (with their file and line, and the CSV row they hide),
# the text as the game shows it (’ as '), letter case ignored for every letter with a case.
shown="$work/shown"
mkdir -p "$shown/quarnby_mods/Glossmill" "$shown/CLEO/CLEO_TEXT"
{
    printf 'Table,KeyHash,KeyName,american\n'
    printf 'MAIN,,FEM_STA,Statistiques\n'
    printf 'MAIN,,APOS,Ce n\xe2\x80\x99est pas\n'
    printf 'MAIN,,PL,\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 i \xc5\x93il\n'
} >"$shown/quarnby_mods/Glossmill/gxt.csv"
printf '\xef\xbb\xbf; mod texts\r\nfem_sta Statistiques (mod)\r\nMOD_1 Mes statistiques\r\n' \
    >"$shown/CLEO/CLEO_TEXT/mod.fxt"
printf 'FEM_STA Never shown: mod.fxt comes first\r\n' >"$shown/CLEO/CLEO_TEXT/zz.fxt"
fxt=$(shown_path "$shown/CLEO/CLEO_TEXT/mod.fxt")
expect "CLEO texts first, marked when they hide a row" \
    "$fxt:2"$'\tfem_sta\tStatistiques (mod)\t(overrides MAIN/FEM_STA)\n'"$fxt:3"$'\tMOD_1\tMes statistiques\nMAIN/FEM_STA\tStatistiques' \
    "$tool" find "$shown" --game vc STATISTIQUES
# Texts are matched as the game draws them and printed as typed, then as drawn when the two
# differ.
for typed in "n'est" "N’EST"; do
    expect "$typed finds n’est" $'MAIN/APOS\tCe n\xe2\x80\x99est pas\t(drawn: Ce n\'est pas)' "$tool" find "$shown" --game sa "$typed"
done
expect "Œil: any letter's case, as drawn" $'MAIN/PL\t\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 i \xc5\x93il\t(drawn: ?\xc3\xb3?? i oeil)' \
    "$tool" find "$shown" --game iii 'Œil'
status "ŻÓŁĆ: letters the stock font does not draw are not found" 1 "$tool" find "$shown" --game iii 'ŻÓŁĆ'
# Decomposed letters are found as the composed ones the game draws, typed either way.
printf 'MAIN,,NFD,Dru\xcc\x88cke ~k~~PED_FIREWEAPON~\n' >>"$shown/quarnby_mods/Glossmill/gxt.csv"
for typed in $'Dr\xc3\xbccke' $'dru\xcc\x88cke'; do
    expect "$typed finds a decomposed ü" $'MAIN/NFD\tDru\xcc\x88cke ~k~~PED_FIREWEAPON~\t(drawn: Dr\xc3\xbccke ~k~~PED_FIREWEAPON~)' \
        "$tool" find "$shown" --game vc "$typed"
done
# A file without a mark in Vice City: each byte is the font code of its value (0x98 the stock
# font's á), found and printed as the game draws it.
printf 'UNM_1 Consigue m\x98s\r\n' >"$shown/CLEO/CLEO_TEXT/old.fxt"
expect "a file without a mark: its bytes as the font's letters" \
    "$(shown_path "$shown/CLEO/CLEO_TEXT/old.fxt")"$':1\tUNM_1\tConsigue m\xc3\xa1s' \
    "$tool" find "$shown" --game vc 'MÁS'
# Saved in the ANSI code page, é is the byte 0xE9, which the stock font has no glyph for: the
# game does not draw "café", and find does not find it.
printf 'UNM_2 un caf\xe9\r\n' >"$shown/CLEO/CLEO_TEXT/ansi.fxt"
status "a letter the font cannot draw there is not found" 1 "$tool" find "$shown" --game vc 'café'
expect "found as drawn" "$(shown_path "$shown/CLEO/CLEO_TEXT/ansi.fxt")"$':1\tUNM_2\tun caf\xc3\xa9\t(drawn: un caf\\x{E9})' \
    "$tool" find "$shown" --game vc 'un caf'

status "no TEXT" 2 "$tool" find "$game" --game vc
status "unknown option" 2 "$tool" find "$game" --game vc --bogus city
status "unknown game" 2 "$tool" find "$game" --game gta4 city
status "empty language" 2 "$tool" find "$game" --game vc --language '' city
status "a column no CSV column has" 1 "$tool" find "$game" --game vc --language x city
status "missing folder" 1 "$tool" find "$work/none" --game vc city
# On catalogues of real GXT files (read in place, never copied): the key find gives for a line is
# the key show answers with that line, San Andreas's by its hash.
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}/gxt"
if [ -d "$realdata" ]; then
    for g in "vc VC/vcupdatedscm_american.gxt Accuracy" "sa SA/tbone_american.gxt Stats"; do
        set -- $g
        real="$work/real-$1"
        mkdir -p "$real/TEXT"
        cp "$realdata/$2" "$real/TEXT/american.gxt"
        "$tool" catalogue "$real" --game "$1" >/dev/null 2>&1 || { echo "FAIL real $1 catalogue"; fail=1; }
        line=$("$tool" find "$real" --game "$1" "$3" 2>&1 | grep -m1 -P "^MAIN/[^\t]+\t$3\$")
        key=$(cut -f1 <<<"$line")  # TABLE/KEY, as show takes it
        [ -n "$key" ] || { echo "FAIL real $1: no row holds $3"; fail=1; continue; }
        expect "real $1: show $key" "$3" "$tool" show "$real" --game "$1" "$key"
    done
else
    echo "skipped the real GXT files: $realdata is not there"
fi
finish
