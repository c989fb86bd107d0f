#!/usr/bin/env bash
# glossmill check: one line per problem of a CSV file, FILE:LINE: error|warning|note: message, and
# a summary line; status 0 without errors, 1 with, 2 for wrong usage.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
# The plug-in's folder below a game folder, as the tool under test writes it.
plugin_folder=quarnby_mods/Glossmill
[ -z "${GLOSSMILL_WINDOWS_PATHS:-}" ] || plugin_folder='quarnby_mods\Glossmill'
run() { # file, game: the tool's output, its status on the last line
    "$tool" check "$1" --game "$2" 2>&1
    echo "status $?"
}
run_with() { # file, game, options...
    local file="$1" game="$2"
    shift 2
    "$tool" check "$file" --game "$game" "$@" 2>&1
    echo "status $?"
}
expect_line() { # description, output, line
    grep -qxF "$3" <<<"$2" || { printf 'FAIL %s: no line\n  %s\nin:\n%s\n' "$1" "$3" "$2"; fail=1; }
}

good="$work/good.csv"
printf 'sep=,\r\nTable,KeyHash,KeyName,american,french\r\nMAIN,,HELLO,Hi,Salut\r\nM1,,M1_A,"a, b",c\r\n' >"$good"
out=$(run "$good" vc)
[ "$out" == "check: read with the settings of a first run (there is no $(shown_path "$work/glossmill.ini"))"$'\ncheck: 0 errors, 0 warnings, 0 notes in 2 rows (columns read: american, french)\nstatus 0' ] ||
    { echo "FAIL a sound file: $out"; fail=1; }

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
    printf 'MAIN,,U,~r~red ~w,x\r\n'           # 10: unclosed token
} >"$bad"
out=$(run "$bad" vc)
f=$(shown_path "$bad")
expect_line "trailing space" "$out" "$f:3: warning: trailing space in column american"
expect_line "short row" "$out" "$f:4: error: the row has 3 fields, the language columns need 5: the game never reads it"
expect_line "main" "$out" "$f:5: error: table 'main' is not the main table (only MAIN, in capitals, is)"
expect_line "long key" "$out" "$f:6: error: key LONGKEY12 is longer than 8 characters: the game keeps LONGKEY1"
expect_line "two keys become one" "$out" "$f:7: error: key MAIN/LONGKEY1 is already at line 6: the first row wins, this one is left out"
expect_line "formula" "$out" "$f:8: warning: '=SUM(A1)' in column american starts with '=': a spreadsheet that does not import the columns as text turns it into a formula"
expect_line "error cell" "$out" "$f:8: error: 'Err:502' in column french is a spreadsheet's error value, not a text (the cell was taken for a formula: import the columns as text)"
expect_line "unquoted comma" "$out" "$f:9: error: the row has 6 fields, the header 5: an unquoted comma moves the texts after it to the wrong columns"
expect_line "token" "$out" "$f:10: error: the token at '~w' has no closing ~: Vice City reads past the text's end in column american"
expect_line "status" "$out" "status 1"
[ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 9 ] || { echo "FAIL bad: not 9 problems:"; echo "$out"; fail=1; }

sa="$work/sa.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,0x0056529D,FEP_STA,Start\r\nMAIN,0x12345678,FEP_STB,\xd0\x96\r\nMAIN,0x0056529D,,dup\r\nMAIN,0x12G4,,t\r\n' >"$sa"
out=$(run "$sa" sa)
f=$(shown_path "$sa")
grep -F "$f:3: error: KeyName FEP_STB has the hash 0x" <<<"$out" |
    grep -q "not the row's KeyHash 0x12345678: the name wins, so the text goes to another key$" ||
    { echo "FAIL name and hash: $out"; fail=1; }
expect_line "sa duplicate" "$out" "$f:4: error: key MAIN/0x0056529D is already at line 2: the first row wins, this one is left out"
# A named key after its hash: the key is spelled by its name, its hash said beside it; a hash
# written in lower case is spelled as the catalogue writes it.
printf 'Table,KeyHash,KeyName,american\r\nMAIN,0x0056529d,,a\r\nMAIN,,FEP_STA,b\r\nMAIN,,FEP_STA,c\r\n' >"$work/sa2.csv"
out2=$(run "$work/sa2.csv" sa)
f2=$(shown_path "$work/sa2.csv")
expect_line "sa named duplicate" "$out2" "$f2:3: error: key MAIN/FEP_STA (key hash 0x0056529D) is already at line 2: the first row wins, this one is left out"
expect_line "sa named duplicate, twice" "$out2" "$f2:4: error: key MAIN/FEP_STA (key hash 0x0056529D) is already at line 2: the first row wins, this one is left out"
expect_line "sa hash read in part" "$out" "$f:5: warning: key 0x12G4 is read as the key hash 0x00000012: only the hexadecimal digits after 0x count, up to the first other character, and a value beyond 32 bits is 0xFFFFFFFF"
expect_line "sa letter without a code" "$out" "$f:3: error: letters the game shows as ? in column american: Ж → ? (the stock font table has no code for them)"
out=$(run_with "$sa" sa --font-table off)
expect_line "sa letter without a byte" "$out" "$f:3: error: letters the game shows as ? in column american: Ж → ? (code page 1252 has no byte for them)"

# --language: only that column's cells; a row short of it is never read, one short of a later
# column is skipped in that column only.
# A number is the game's language number, as for show and find: 1 reads the french column.
f=$(shown_path "$bad")
for language in French 1; do
    out=$(run_with "$bad" vc --language $language)
    expect_line "one column ($language): error cell" "$out" "$f:8: error: 'Err:502' in column french is a spreadsheet's error value, not a text (the cell was taken for a formula: import the columns as text)"
    grep -q "column american" <<<"$out" && { echo "FAIL --language $language reports american cells: $out"; fail=1; }
done
out=$(run_with "$bad" vc --language russian)
expect_line "no such column" "$out" "$(shown_path "$bad"):2: error: the header has no column russian"
expect_line "no such column status" "$out" "status 1"
short="$work/short.csv"
printf 'Table,KeyHash,KeyName,american,french,german\nMAIN,,A,a\nMAIN,,B,b,b\n' >"$short"
out=$(run "$short" iii)
f=$(shown_path "$short")
expect_line "short of two columns" "$out" "$f:2: error: the row has 4 fields, the language columns need 6: the game skips it in the columns it lacks (french, german)"
expect_line "short of one column" "$out" "$f:3: error: the row has 5 fields, the language columns need 6: the game skips it in the columns it lacks (german)"

# Rows as the reader finds them: the separator of the header row, a quoted field over two lines
# (the next row starts on line 4), a quote inside an unquoted field as an ordinary character.
multi="$work/multi.csv"
printf 'Table;KeyHash;KeyName;american;french\r\nMAIN;;A;"two\r\nlines; one cell";deux\r\nMAIN;;A;dup;x\r\nMAIN;;B;12" pizza;x \r\n' >"$multi"
out=$(run "$multi" vc)
f=$(shown_path "$multi")
expect_line "row after a two-line cell" "$out" "$f:4: error: key MAIN/A is already at line 2: the first row wins, this one is left out"
expect_line "quote inside a field" "$out" "$f:5: warning: trailing space in column french"
# The line break in the cell reaches Vice City as a space: nothing to warn of.
[ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 2 ] || { echo "FAIL multi-line: not 2 problems:"; echo "$out"; fail=1; }
printf 'Table;KeyHash;KeyName;american\r\nMAIN;;A;a,b\r\nMAIN;;B;x;y\r\n' >"$multi"
out=$(run "$multi" vc)
expect_line "semicolons" "$out" "$f:3: error: the row has 5 fields, the header 4: an unquoted semicolon moves the texts after it to the wrong columns"
# Excel's "Unicode Text": UTF-16 with its mark, separated by tabs.
printf 'Table\tKeyHash\tKeyName\tamerican\r\nMAIN\t\tA\t"two\r\nlines"\r\nMAIN\t\tA\tdup \r\n' |
    iconv -f UTF-8 -t UTF-16 >"$multi"
out=$(run "$multi" vc)
expect_line "UTF-16 with tabs: duplicate" "$out" "$f:4: error: key MAIN/A is already at line 2: the first row wins, this one is left out"
expect_line "UTF-16 with tabs: trailing space" "$out" "$f:4: warning: trailing space in column american"

# A file without a mark and without a UTF-8 letter is read in the ANSI code page: a warning at
# the first line with a byte that is not UTF-8.
ansi="$work/ansi.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,cafe\r\nMAIN,,B,caf\xe9\r\n' >"$ansi"
out=$(run "$ansi" vc)
grep -qF "$(shown_path "$ansi"):3: warning: the file has no byte order mark and no UTF-8 letter: it is read in the ANSI code page (here " <<<"$out" ||
    { echo "FAIL ansi: $out"; fail=1; }
expect_line "ansi status" "$out" "status 0"
code_page=$(sed -n 's/.*ANSI code page (here \([0-9]*\)).*/\1/p' <<<"$out" | head -n 1)
# A UTF-8 file with bytes pasted in from another code page: each line that holds one is named,
# the first five, then how many more; the rest of the file stays UTF-8.
{
    printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,caf\xc3\xa9\r\n'
    for i in 1 2 3 4 5 6 7; do printf 'MAIN,,B%s,caf\xe9\r\n' "$i"; done # lines 3 to 9
} >"$ansi"
out=$(run "$ansi" vc)
f=$(shown_path "$ansi")
stray="a byte here is not UTF-8, unlike the rest of the file: it is read on its own in the ANSI code page (here $code_page); retype the letter and save the file as UTF-8"
for line in 3 4 5 6 7; do expect_line "stray byte line $line" "$out" "$f:$line: warning: $stray"; done
expect_line "stray bytes on more lines" "$out" "$f:7: warning: 2 more lines after this one hold bytes that are not UTF-8"
[ "$(grep -c ': warning: ' <<<"$out")" -eq 6 ] || { echo "FAIL stray bytes: not 6 warnings: $out"; fail=1; }

# Letters. A lone CSV file without a settings file beside it is checked as a first run sets up
# the game (FontTable=1): every character the game draws otherwise is named, per cell, with what
# it draws (typographic quotes as plain ones); a leftover font code (U+009E) is drawn as its
# letter and passes.
letters="$work/letters/gxt.csv"
mkdir -p "$work/letters"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,tel\xc3\xa9fono \xe2\x80\x99ok\xe2\x80\x99 ~k~~PED_\xc2\xab~\r\nMAIN,,B,tel\xc2\x9efono\r\nMAIN,,C,\xc2\xab guillemets \xc2\xbb\r\n' >"$letters"
out=$(run "$letters" vc)
f=$(shown_path "$letters")
expect_line "plain quote" "$out" "$f:2: warning: letters not drawn as typed in column american: ’ → '"
expect_line "guillemets" "$out" "$f:4: warning: letters not drawn as typed in column american: « → \", » → \""
# A token's name is no text: '«' there is no letter problem, but no action has that name.
expect_line "no action" "$out" "$f:2: error: ~k~~PED_«~ names no action Vice City knows: no key is shown, and the rest 'PED_«~…' garbles the text in column american"
[ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 3 ] || { echo "FAIL letters: not 3 problems:"; echo "$out"; fail=1; }
# Without the table (the option, or FontTable=0 in the settings file beside the CSV file) the
# file holds font codes. III and Vice City then draw a community font, whose glyphs the tool
# cannot know: one note for the file, no letter named. San Andreas draws its stock font in code
# page 1252: a letter typed as Unicode is drawn at the code of its byte, named with that code and
# what the font draws there (« is the code of û, » one without a glyph).
for how in option settings; do
    rm -f "$work/letters/glossmill.ini"
    if [ $how = option ]; then
        out=$(run_with "$letters" vc --font-table off)
        sa=$(run_with "$letters" sa --font-table off)
    else
        printf '[Settings]\r\nFontTable=0\r\n' >"$work/letters/glossmill.ini"
        out=$(run "$letters" vc)
        sa=$(run "$letters" sa)
    fi
    expect_line "no table ($how): one note" "$out" "$f:0: note: FontTable=0: the texts reach the game as font codes, drawn by the font in the game's files (a community font's, whose glyphs glossmill cannot know): letters are not checked against it"
    grep -q ": warning: letters\|: error: letters" <<<"$out" && { echo "FAIL no table ($how): letters named: $out"; fail=1; }
    hint="; with FontTable=0 the file holds font codes: with FontTable=1 typed letters become the font's own codes (glossmill convert --font-table on switches the file)"
    expect_line "no table ($how): San Andreas" "$sa" "$f:2: error: letters the game draws otherwise in column american: é → 0xE9 → no known glyph, ’ → 0x92 → Ù (typed → what the game gets → what the stock font draws there)$hint"
    expect_line "no table ($how): San Andreas, a code without a glyph" "$sa" "$f:4: error: letters the game draws otherwise in column american: « → 0xAB → û, » → 0xBB → no known glyph (typed → what the game gets → what the stock font draws there)$hint"
done
# --font-table on wins over FontTable=0: the stock font table again.
printf '[Settings]\r\nFontTable=0\r\n' >"$work/letters/glossmill.ini"
out=$(run_with "$letters" vc --font-table=on)
expect_line "table on over FontTable=0" "$out" "$f:4: warning: letters not drawn as typed in column american: « → \", » → \""
rm -f "$work/letters/glossmill.ini"

# A typed ~n~ breaks no line in III and Vice City: warned of there, not in San Andreas; a line
# break in a quoted cell is a space there and no warning.
breaks="$work/breaks.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,one~n~two\r\nMAIN,,B,"one\r\ntwo"\r\n' >"$breaks"
f=$(shown_path "$breaks")
for g in iii vc; do
    out=$(run "$breaks" $g)
    expect_line "$g typed ~n~" "$out" "$f:2: warning: ~n~ breaks no line in $([ $g = iii ] && echo 'GTA III' || echo 'Vice City'): the token does nothing there in column american"
    [ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 1 ] || { echo "FAIL $g line breaks: not 1 problem:"; echo "$out"; fail=1; }
done
out=$(run "$breaks" sa)
[ "$(grep -c ': \(error\|warning\): ' <<<"$out")" -eq 0 ] || { echo "FAIL sa line breaks: $out"; fail=1; }

# San Andreas counts at most 65,535 keys in a table: the rows of further keys are left out.
many="$work/many.csv"
{
    printf 'Table,KeyHash,KeyName,american\n'
    awk 'BEGIN { for (i = 1; i <= 65537; i++) printf "MAIN,0x%08X,,t\n", i; printf "M1,0x00000001,,t\n" }'
} >"$many"
out=$(run "$many" sa)
expect_line "too many keys" "$out" "$(shown_path "$many"):65537: error: table MAIN has 65,537 keys, San Andreas counts at most 65,535 in a table: the 2 new keys from this row on are left out"
[ "$(grep -c ': error: ' <<<"$out")" -eq 1 ] || { echo "FAIL too many keys: not 1 error:"; echo "$out" | head; fail=1; }

for args in "" "$good" "$good --game gta" "$good --game vc --bogus" "$good --game vc --font-table 1" "$good --game vc --language"; do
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
ini=$(shown_path "$game/quarnby_mods/Glossmill/glossmill.ini")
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

# A game folder's settings name a CSV file that is not there; LanguageColumn names a column the
# file lacks. No settings file and no CSV file yet: the first run writes both, nothing is wrong.
printf '[Settings]\r\nGxtCsvPath=quarnby_mods\\Glossmill\\none.csv\r\n' \
    >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$(run "$game" vc)
csvdir=$(shown_path "$game/quarnby_mods/Glossmill/")
expect_line "missing CSV file" "$out" "$ini:0: error: GxtCsvPath names ${csvdir}none.csv, which does not exist: the game reads no CSV file"
printf '[Settings]\r\nLanguageColumn=russian\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$(run "$game" vc)
expect_line "LanguageColumn" "$out" "${csvdir}gxt.csv:2: error: no column is named LanguageColumn=russian: the translation in no column is shown; column 4 \"american\" is read"
# check and show -v say the same of a LanguageColumn that names no column: one decision, one text.
printf '[Settings]\r\nLanguageColumn=frnch\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
said=$("$tool" show "$game" --game vc -v HELLO 2>&1 >/dev/null | sed -n 's/^language 0: //p')
out=$(run "$game" vc)
expect_line "check says what show -v says" "$out" "${csvdir}gxt.csv:2: error: $said"
[ -n "$said" ] || { echo "FAIL show -v names no column"; fail=1; }
# A folder that is no game folder is an error; a game folder before the game's first run is
# checked as the game will read it: from the key catalogue that run writes.
fresh="$work/fresh"
mkdir -p "$fresh"
out=$(run "$fresh" vc)
expect_line "no game folder" "$out" "glossmill check: $(shown_path "$fresh") is no game folder of Grand Theft Auto: Vice City: it has neither a TEXT folder with .gxt files nor $plugin_folder (give the folder the game is installed in)"
expect_line "no game folder: status" "$out" "status 1"
mkdir -p "$fresh/TEXT"
printf 'Table,KeyHash,KeyName,american\nMAIN,,WRECKED,Wrecked\nMAIN,,BAD,~r\n' >"$work/fresh.csv"
quiet "$tool" compile "$work/fresh.csv" --game vc --language american -o "$fresh/TEXT/american.gxt"
out=$(run "$fresh" vc)
fresh_csv=$(shown_path "$fresh/quarnby_mods/Glossmill/gxt.csv")
expect_line "first run" "$out" "$fresh_csv:0: note: there is no $fresh_csv yet: answered from the key catalogue the game's first run writes there"
expect_line "first run: the catalogue is checked" "$out" "check: 0 errors, 0 warnings, 1 note in 2 rows (columns read: american)"
expect_line "first run status" "$out" "status 0"
check "first run: nothing written" [ ! -e "$fresh/quarnby_mods" ]

# CLEO texts of a game folder, in the order the game reads the files (A.FXT before b.fxt): a key
# longer than 7, a key (letter case ignored) given again (also in a UTF-16 big-endian file, read
# as such), UTF-8 without its mark, and letters of a file with a mark through the font table.
printf '[Settings]\r\nFontTable=1\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
cleo="$game/CLEO/CLEO_TEXT"
mkdir -p "$cleo"
printf '; comment\r\nLONGKEY12 text\r\nDUP first\r\n' >"$cleo/A.fxt"
printf 'dup second\r\nDUP2 caf\xc3\xa9\r\nDUP2 again\r\n' >"$cleo/b.fxt"
printf '\xef\xbb\xbfMARK1 caf\xc3\xa9 \xc2\xab~\r\n' >"$cleo/c.fxt"
printf '\xfe\xff\0D\0U\0P\0 \0t\0\r\0\n' >"$cleo/d.fxt"
out=$(run "$game" vc)
c=$(shown_path "$game/CLEO/CLEO_TEXT/")
expect_line "cleo long key" "$out" "${c}A.fxt:2: error: key LONGKEY12 is longer than 7 characters: the game keeps LONGKEY"
expect_line "cleo key in two files" "$out" "${c}b.fxt:1: error: key dup is already in ${c}A.fxt at line 3, which the game reads first: that entry wins, this one is never shown"
expect_line "cleo key twice in a file" "$out" "${c}b.fxt:3: error: key DUP2 is already at line 2, which the game reads first: that entry wins, this one is never shown"
expect_line "cleo UTF-8 without a mark" "$out" "${c}b.fxt:2: warning: the file has no byte order mark, so its UTF-8 letters are read byte by byte as font codes, each as several characters (save it as UTF-8 with a byte order mark)"
expect_line "cleo codes without a glyph" "$out" "${c}b.fxt:2: warning: letters Vice City draws nothing for: Ã → 0xC3 → nothing (its renderer blanks every code from 0xBC up with its fonts, whatever glyph a font holds there)"
expect_line "cleo letters" "$out" "${c}c.fxt:1: warning: letters not drawn as typed: « → \""
expect_line "cleo token" "$out" "${c}c.fxt:1: error: the token at '~' has no closing ~: Vice City reads past the text's end"
expect_line "cleo big-endian" "$out" "${c}d.fxt:1: error: key DUP is already in ${c}A.fxt at line 3, which the game reads first: that entry wins, this one is never shown"
[ "$(grep -c 'fxt:[0-9]*: \(error\|warning\): ' <<<"$out")" -eq 8 ] || { echo "FAIL cleo: not 8 problems:"; echo "$out"; fail=1; }
expect_line "cleo status" "$out" "status 1"

# A CLEO text has no language: a run is measured against the widest help box (the German scale),
# and one too wide even there is a warning. 14 W (406 units) fit there, though not at GTA III's
# own scale; 16 (464) do not.
runs="$work/runs"
mkdir -p "$runs/CLEO/CLEO_TEXT" "$runs/quarnby_mods/Glossmill"
printf '[Settings]\r\nEnable=1\r\n' >"$runs/quarnby_mods/Glossmill/glossmill.ini"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,a\r\n' >"$runs/quarnby_mods/Glossmill/gxt.csv"
printf 'RUNA WWWWWWWWWWWWWW\r\nRUNB WWWWWWWWWWWWWWWW\r\n' >"$runs/CLEO/CLEO_TEXT/r.fxt"
out=$(run "$runs" iii)
expect_line "cleo run, widest rule" "$out" "$(shown_path "$runs/CLEO/CLEO_TEXT/r.fxt"):2: warning: 'WWWWWWWWWWWWWWWW' is a run of 16 characters without a space, wider than a line of the help box even at the German scale: shown as help, GTA III hangs measuring it (break it with spaces)"
grep -q "r.fxt:1: " <<<"$out" && { echo "FAIL cleo run that fits the widest box: $out"; fail=1; }

# Real CLEO text files (copied into a temporary game folder, never into the repository), one at a
# time: every error is one of those that mods' files really have (keys longer than 7, and, as
# they are checked as Vice City's whatever game they were written for, other games' action names,
# runs too wide for Vice City's help box, the < > { that Vice City draws as icons, and the codes of
# files written for a community font, which the stock fonts have no glyph for).
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}"
if [ -d "$realdata/fxt" ]; then
    for fxt in "$realdata"/fxt/*.fxt "$realdata"/fxt/*/*.fxt; do
        real="$work/real-cleo"
        rm -rf "$real"
        mkdir -p "$real/CLEO/CLEO_TEXT"
        cp "$fxt" "$real/CLEO/CLEO_TEXT/"
        out=$(run "$real" vc)
        grep ": error: " <<<"$out" |
            grep -v ": error: key .* is longer than 7 characters: the game keeps \|: error: ~k~~[A-Z_]*~ names no action Vice City knows\|: error: ~k~~[A-Z_]*~ is no action name of Vice City\|characters without a space, wider than a line of the help box\|: error: letters the game draws otherwise: .* → \(a button or arrow icon\|no known glyph\)" &&
            { echo "FAIL real $(basename "$fxt"): other errors"; fail=1; }
    done
else
    echo "skipped the real CLEO files: $realdata is not there"
fi

# Companion columns: never read as a language, never reported as unknown columns; a translation
# to review is a note; one marked translated whose original changed since its @source, a warning;
# a state that is none of the four, a warning.
comp="$work/companions.csv"
{
    printf 'Table,KeyHash,KeyName,american,russian,russian@source,russian@state\r\n'
    printf 'MAIN,,OK,Hi,Privet,Hi,translated\r\n'      # 2: sound
    printf 'MAIN,,REV,Hi,Privet,Hi,review\r\n'         # 3: a note
    printf 'MAIN,,OLD,New,Staroe,Old,translated\r\n'   # 4: the original changed
    printf 'MAIN,,BAD,Hi,Privet,Hi,done\r\n'           # 5: no state
} >"$comp"
out=$(run_with "$comp" vc --language russian)
f=$(shown_path "$comp")
expect_line "review is a note" "$out" "$f:3: note: key REV in column russian is marked review"
expect_line "changed original under translated" "$out" "$f:4: warning: key OLD in column russian is marked translated, but its original changed since: russian@source holds \"Old\", the original is \"New\""
expect_line "an unknown state" "$out" "$f:5: warning: 'done' in column russian@state is no state (translated, review, untranslated, keep)"
check "companions are no unknown columns ($out)" bash -c '! grep -q "russian@" <<<"$1" || ! grep -q "never read" <<<"$(grep "russian@" <<<"$1")"' _ "$out"
check "the companions are never read as a language ($out)" bash -c '! grep -q "columns read: .*@" <<<"$1"' _ "$out"

finish
