#!/usr/bin/env bash
# glossmill check: what breaks a text in the game, one small file per finding, each with its
# message (at its line) and the status; then a game folder against its own GXT files and CLEO
# texts, and the summary line.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
# The plug-in's folder below a game folder, as the tool under test writes it.
plugin_folder=quarnby_mods/Glossmill
[ -z "${GLOSSMILL_WINDOWS_PATHS:-}" ] || plugin_folder='quarnby_mods\Glossmill'

expect_line() { # description, output, line
    grep -qxF "$3" <<<"$2" || { printf 'FAIL %s: no line\n  %s\nin:\n%s\n' "$1" "$3" "$2"; fail=1; }
}

header='Table,KeyHash,KeyName,american,french\n'
long300=$(printf 'ab %.0s' $(seq 99))abc
long600=$(printf 'b %.0s' $(seq 300))
zwsp=$'\u200b' # a zero-width space, as printed
long2100=$(printf 'c %.0s' $(seq 1050))
# Each case: name | game | rows after the header (printf format) | the line expected after
# "FILE:" | the status.
cases=(
    "header typo|vc|Table,KeyHash,KeyName,american,frnech\nMAIN,,A,a,b\n|1: error: column frnech: never read; did you mean french?|1"
    "column of no language|vc|Table,KeyHash,KeyName,american,notes\nMAIN,,A,a,b\n|1: warning: column notes: never read (the game reads american, english, french, german, italian and spanish, and the column LanguageColumn names)|0"
    "runaway quote|vc|${header}MAIN,,K1,a,\"unclosed\nMAIN,,K2,b,c\nMAIN,,K3,d,e\nMAIN,,K4,f,g\"\nMAIN,,K5,h,i\n|2: error: the quote opened on line 2 closes on line 5; lines 3–4 are inside one cell, though line 3 looks like a row of its own (a quote left open?)|1"
    "unknown key name|vc|${header}MAIN,,A,~k~~PED_ANSWER_PHONE~,~k~~PED_REPONDRE_TELEPHONE~\n|2: error: ~k~~PED_REPONDRE_TELEPHONE~ names no action Vice City knows: no key is shown, and the rest 'PED_REPONDRE_TELEPHONE~…' garbles the text in column french|1"
    "a key name of another game|iii|${header}MAIN,,A,~k~~PED_DUCK~,x\n|2: error: ~k~~PED_DUCK~ names no action GTA III knows: no key is shown, and the rest 'PED_DUCK~…' garbles the text in column american|1"
    "San Andreas key name|sa|${header}MAIN,,A,~k~~PED_ANSWER_PHONE~,~k~~SNEAK_ABOT~\n|2: error: ~k~~SNEAK_ABOT~ names no action San Andreas knows: no key is shown, and the rest 'SNEAK_ABOT~…' garbles the text in column french|1"
    "key placeholder cut short|vc|${header}MAIN,,A,x,press ~k~ now\n|2: error: ~k~ without ~NAME~ right after it: the game takes what follows for an action's name in column french|1"
    "a button in San Andreas|sa|${header}MAIN,,A,x,press ~k~ now\n||0"
    "unclosed token|iii|${header}MAIN,,A,~r~red,~r rouge\n|2: error: the token at '~r rouge' has no closing ~: GTA III reads past the text's end in column french|1"
    "a word as a token|vc|${header}MAIN,,A,~r~red,~rouge~rouge\n|2: warning: ~rouge~ is no token: tokens are one letter, the game reads 'r' and drops the rest in column french|0"
    "unknown token letter|vc|${header}MAIN,,A,~r~red,~z~rouge\n|2: warning: ~z~ is no token of Vice City: it vanishes in column french|0"
    "upper-case token|iii|${header}MAIN,,A,~r~red,~R~rouge\n|2: warning: ~R~ is upper case: GTA III knows ~r~ only, so this token does nothing in column french|0"
    "no line break in Vice City|vc|${header}MAIN,,A,one two,un~n~deux\n|2: warning: ~n~ breaks no line in Vice City: the token does nothing there in column french|0"
    "line break in San Andreas|sa|${header}MAIN,,A,one two,un~n~deux\n||0"
    "two tokens in a row in III|iii|${header}MAIN,,A,~r~red,~r~~w~rouge\n|2: warning: two tokens in a row (~…~w~): GTA III draws the second one as text in column french|0"
    "token at the end in III|iii|${header}MAIN,,A,~r~red,rouge~w~\n|2: warning: the text ends in a token: GTA III reads past its end in column french|0"
    "star|vc|${header}MAIN,,A,shown,*hidden\n|2: warning: the text starts with '*': the game never draws it in column french|0"
    "star like the original|vc|${header}MAIN,,A,*hidden,*cache\n||0"
    "extra number|vc|${header}MAIN,,A,~1~ points,~1~ sur ~1~ points\n|2: warning: the text has 2 ~1~, the original 1 ~1~: the game shows -1 for each one it has no number for in column french|0"
    "number left out|vc|${header}MAIN,,A,~1~ points,des points\n|2: warning: the text has 0 ~1~, the original 1 ~1~: a number the game passes is not shown in column french|0"
    "string left out|vc|${header}MAIN,,A,hello ~a~,bonjour\n|2: warning: the text has 0 ~a~, the original 1 ~a~: the inserted name goes missing or the token shows nothing in column french|0"
    "other key|vc|${header}MAIN,,A,~k~~PED_FIREWEAPON~ to shoot,~k~~PED_JUMPING~ pour tirer\n|2: warning: the text names the keys of PED_JUMPING, the original of PED_FIREWEAPON: the player is told another key in column french|0"
    "long for a message|iii|${header}MAIN,,A,short,${long300}\n|2: warning: the text is 300 characters with its placeholders filled in (the original fits): as a brief, help or pager text GTA III keeps 255 in column french|0"
    "long for every buffer|vc|${header}MAIN,,A,short,${long300}\n|2: error: the text is 300 characters with its placeholders filled in, more than the 255 of the largest buffer Vice City copies a text into: shown, it overflows in column french|1"
    "long like the original|iii|${header}MAIN,,A,${long300},${long300}\n||0"
    "long for a big message|sa|${header}MAIN,,A,short,${long300:0:199}x\n|2: warning: the text is 200 characters with its placeholders filled in (the original fits): as a big message San Andreas keeps 127 in column french|0"
    "past every buffer|sa|${header}MAIN,,A,short,${long600}\n|2: error: the text is 600 characters with its placeholders filled in, more than the 551 of the largest buffer San Andreas copies a text into: shown, it overflows in column french|1"
    "a cell no text needs|iii|${header}MAIN,,A,short,${long2100}\n|2: warning: the cell holds 2100 characters, more than any game text needs (2000): a quote that ran away? in column french|1"
    "run wider than the help box|iii|${header}MAIN,,A,short,WWWWWWWWWWWWWWWWWWWWWWWWWWW\n|2: error: 'WWWWWWWWWWWWWWWWWWWWWWWW…' is a run of 27 characters without a space, wider than a line of the help box: shown as help, GTA III hangs measuring it (break it with spaces) in column french|1"
    "run that fits|vc|${header}MAIN,,A,short,iiiiiiiiiiiiiiiiiiiiiiiii\n||0"
    "German Excel's error value|vc|${header}MAIN,,A,x,#WERT!\n|2: error: '#WERT!' in column french is a spreadsheet's error value, not a text (the cell was taken for a formula: import the columns as text)|1"
    "Spanish Excel's error value|vc|${header}MAIN,,A,x,#¡VALOR!\n|2: error: '#¡VALOR!' in column french is a spreadsheet's error value, not a text (the cell was taken for a formula: import the columns as text)|1"
    "a blank cell|vc|${header}MAIN,,A,Hello, \n|2: warning: blank: the game shows nothing for the 1 space in column french (the original is a text)|0"
    "blank like the original|sa|${header}MAIN,,A, , \n||0"
    "a key name's prefix matched|vc|${header}MAIN,,A,~k~~PED_SPRINT~,~k~~PED_SPRINTX~\n|2: error: ~k~~PED_SPRINTX~ is no action name of Vice City, which takes the first of its action names that the text starts with: it shows the keys of PED_SPRINT, skips 'X' as if it were the closing ~, and the ~ after it opens a token in column french|1"
    "San Andreas matches whole names|sa|${header}MAIN,,A,~k~~PED_SPRINT~,~k~~PED_SPRINTX~\n|2: error: ~k~~PED_SPRINTX~ names no action San Andreas knows: no key is shown, and the rest 'PED_SPRINTX~…' garbles the text in column french|1"
    "decomposed letters|vc|${header}MAIN,,A,x,Dru\xcc\x88cke q\xcc\x88\n|2: error: letters the game shows as ? in column french: U+0308 COMBINING DIAERESIS → ? (the stock font table has no code for them)|1"
    "symbols of the font|vc|${header}MAIN,,A,x,#1 @home\n|2: error: letters the game draws otherwise in column french: # → 0x23 → ®, @ → 0x40 → ™ (typed → what the game gets → what the stock font draws there)|1"
    "KeyName with a space|vc|${header}MAIN,,HELLO ,a,b\n|2: error: KeyName 'HELLO ' has a space at an end: it is part of the key, which the game never asks for|1"
    # Files from which the game reads no text at all ({bar} stands for the table's separator).
    "empty file|vc||0: error: the file is empty (it holds nothing): the game reads no text from it|1"
    "only a UTF-8 mark|iii|\xef\xbb\xbf|0: error: the file is empty (it holds only a byte order mark): the game reads no text from it|1"
    "only a UTF-16 mark|sa|\xff\xfe|0: error: the file is empty (it holds only a byte order mark): the game reads no text from it|1"
    "only a separator line|vc|sep=,\r\n|0: error: the file is empty (it holds only the line sep=,): the game reads no text from it|1"
    "separator the game cannot split on|vc|sep=\x7c\nTable\x7cKeyHash\x7cKeyName\x7camerican\nMAIN\x7c\x7cA\x7ca\n|1: error: line 1 names the separator '{bar}', which the game cannot split on (it splits at a comma, a tab or a semicolon): the header reads as 1 field and the game reads no text (save the file with commas)|1"
    "header split at another separator|sa|Table\x7cKeyHash\x7cKeyName\x7camerican\nMAIN\x7c\x7cA\x7ca\n|1: error: the header seems split at '{bar}', which the game cannot split on (it splits at a comma, a tab or a semicolon): the header reads as 1 field and the game reads no text (save the file with commas)|1"
    "CR-only line ends|vc|Table,KeyHash,KeyName,american\rMAIN,,A,a\r|1: error: the lines end in a carriage return alone (CR, as old Mac programs write them): the game splits lines at line feeds only, so it reads the whole file as its header and no text (save the file with Windows CR LF or LF line ends)|1"
    "header of three fields|iii|sep=,\nTable,KeyHash,KeyName\nMAIN,,A\n|2: error: the header has 3 fields, fewer than the four the game needs (Table, KeyHash, KeyName, then a column per language): the game reads no text|1"
    "language in its own language|vc|Table,KeyHash,KeyName,american,ESPA\xc3\x91OL\nMAIN,,A,a,b\n|1: error: column ESPAÑOL: never read: the game knows this language as spanish and lower-cases A–Z only, so players of it get column american instead (name the column spanish; letter case and spaces do not matter)|1"
    "language in its own language, small letters|sa|Table,KeyHash,KeyName,english,Espa\xc3\xb1ol\nMAIN,,A,a,b\n|1: error: column Español: never read: the game knows this language as spanish and lower-cases A–Z only, so players of it get column english instead (name the column spanish; letter case and spaces do not matter)|1"
    "French named in French|iii|Table,KeyHash,KeyName,american,FRAN\xc3\x87AIS\nMAIN,,A,a,b\n|1: error: column FRANÇAIS: never read: the game knows this language as french and lower-cases A–Z only, so players of it get column american instead (name the column french; letter case and spaces do not matter)|1"
    "German named in German|vc|Table,KeyHash,KeyName,american,DEUTSCH\nMAIN,,A,a,b\n|1: error: column DEUTSCH: never read: the game knows this language as german and lower-cases A–Z only, so players of it get column american instead (name the column german; letter case and spaces do not matter)|1"
    "Italian named in Italian|vc|Table,KeyHash,KeyName,american,ITALIANO\nMAIN,,A,a,b\n|1: error: column ITALIANO: never read: the game knows this language as italian and lower-cases A–Z only, so players of it get column american instead (name the column italian; letter case and spaces do not matter)|1"
    "other case and spaces are read|vc|Table,KeyHash,KeyName,ENGLISH,Spanish \nMAIN,,A,a,b\n||0"
    "NUL in a cell|vc|${header}MAIN,,A,Control of the vehicle,Control\x00 du v\xc3\xa9hicule\n|2: error: the text holds a NUL character after 'Control': the game's text ends there, and ' du véhicule' is never shown in column french|1"
    # Keys and table names the game cannot ask for, and characters that show nothing.
    "mark before MAIN|vc|${header}MAIN,,A,a,b\n\xef\xbb\xbfMAIN,,B,a,b\n|3: error: the table name holds U+FEFF ZERO WIDTH NO-BREAK SPACE before or inside MAIN (a pasted or joined file?): the row goes to a table the game never loads, and its texts are never shown|1"
    "the catalogue's own mark is kept|vc|\xef\xbb\xbfsep=,\n\xef\xbb\xbfTable,KeyHash,KeyName,american,french\nMAIN,,A,a,b\n||0"
    "Cyrillic look-alike in a key|vc|${header}MAIN,,\xd0\x98NTRO,a,b\n|2: error: key 'ИNTRO' holds U+0418 CYRILLIC CAPITAL LETTER I, which the game's scripts cannot name (its keys are ASCII letters, digits and punctuation): the game never asks for this key|1"
    "Cyrillic Ka in a III key|iii|${header}MAIN,,\xd0\x9aEY,a,b\n|2: error: key 'КEY' holds U+041A CYRILLIC CAPITAL LETTER KA, which the game's scripts cannot name (its keys are ASCII letters, digits and punctuation): the game never asks for this key|1"
    "invisible character in a key|vc|${header}MAIN,,AB\xe2\x80\x8bC,a,b\n|2: error: key 'AB${zwsp}C' holds U+200B ZERO WIDTH SPACE, which the game's scripts cannot name (its keys are ASCII letters, digits and punctuation): the game never asks for this key|1"
    "punctuation in a San Andreas name|sa|${header}MAIN,,INTRO-1,a,b\n|2: error: key 'INTRO-1' holds U+002D HYPHEN-MINUS, which the game's scripts cannot name (its key names are ASCII letters, digits and _): the game never asks for this key|1"
    "punctuation in a Vice City key|vc|${header}MAIN,,INTRO-1,a,b\n||0"
    "mission table name|vc|${header}MAIN,,A,a,b\nINTR\xd0\x9e,,B,a,b\n|3: error: table name 'INTRО' holds U+041E CYRILLIC CAPITAL LETTER O, which the game's scripts cannot name: its texts are never shown|1"
    "zero-width space in a text|vc|${header}MAIN,,A,ab,a\xe2\x80\x8bb\n|2: warning: the text holds characters that show nothing where it is typed (pasted from a web page or a word processor?); the game draws U+200B ZERO WIDTH SPACE as ? in column french|0"
    "soft hyphen and word joiner|sa|${header}MAIN,,A,ab,a\xc2\xadb\xe2\x81\xa0c\n|2: warning: the text holds characters that show nothing where it is typed (pasted from a web page or a word processor?); the game draws U+00AD SOFT HYPHEN as ?, U+2060 WORD JOINER as ? in column french|0"
)
n=0
for c in "${cases[@]}"; do
    IFS='|' read -r name game rows want status <<<"$c"
    n=$((n + 1))
    f="$work/case$n.csv"
    printf "$rows" >"$f"
    out=$("$tool" check "$f" --game "$game" 2>&1)
    got=$?
    if [ -n "$want" ]; then
        want=${want//\{bar\}/|}
        expect_line "$name" "$out" "$(shown_path "$f"):$want"
    else
        # The american cells are the originals: only the translation is in question.
        grep -q 'in column french$' <<<"$out" && { echo "FAIL $name: problems reported:"; echo "$out"; fail=1; }
    fi
    [ "$got" -eq "$status" ] || { echo "FAIL $name: status $got, want $status"; echo "$out"; fail=1; }
done

# The settings file beside a lone CSV file, as the game reads it. Each case: name | game | the
# settings file (printf format) | the line expected after "glossmill.ini:" | the status.
defaults='Enable=1 (the texts are replaced); GxtCsvPath=quarnby_mods\Glossmill\gxt.csv (the CSV file of the Glossmill folder); FontTable=0 (letters become font codes: every accented letter shows wrong); EmptyTextFallback=1 (an empty cell shows the american text of its row); LanguageColumn= (the game'"'"'s language picks the column)'
settings_cases=(
    "misspelled section|vc|[Setings]\r\nFontTable=1\r\n|0: error: no [Settings] section (misspelled?): every setting takes its default: $defaults|1"
    "misspelled section: the section named|vc|[Setings]\r\nFontTable=1\r\n|1: warning: [Setings]: section not read (Glossmill reads [Settings] only)|1"
    "no section in San Andreas|sa|FontTable=1\r\n|0: error: no [Settings] section (misspelled?): every setting takes its default: ${defaults/FontTable=/SACharEncoding=1 (texts in code page 1252); FontTable=}|1"
    "texts off|vc|[Settings]\r\nEnable=0\r\n|2: warning: Enable=0: the game shows its own texts|0"
    "a word for off|vc|[Settings]\r\nEnable=no\r\n|2: error: Enable=no is read as 0 (write a number: 1 or 0): the game shows its own texts|1"
    "a word for on|vc|[Settings]\r\nEnable=yes\r\n|2: error: Enable=yes is read as 0 (write a number: 1 or 0): the game shows its own texts|1"
    "a word for a font table|vc|[Settings]\r\nFontTable=yes\r\n|2: error: FontTable=yes is read as the name of a map file, yes (write 1: letters through the stock font table, or 0: font codes)|1"
    "a word for a number|sa|[Settings]\r\nSACharEncoding=utf-8\r\n|2: error: SACharEncoding=utf-8 is read as 0 (write a number)|1"
    "a UTF-8 mark before the section is read|vc|\xef\xbb\xbf[Settings]\r\nFontTable=1\r\n||0"
)
for c in "${settings_cases[@]}"; do
    IFS='|' read -r name game ini want status <<<"$c"
    n=$((n + 1))
    mkdir -p "$work/settings$n"
    f="$work/settings$n/gxt.csv"
    printf 'Table,KeyHash,KeyName,american\nMAIN,,A,a\n' >"$f"
    printf "$ini" >"$work/settings$n/glossmill.ini"
    out=$("$tool" check "$f" --game "$game" 2>&1)
    got=$?
    if [ -n "$want" ]; then
        expect_line "$name" "$out" "$(shown_path "$work/settings$n/glossmill.ini"):$want"
    else
        grep -q 'glossmill.ini:' <<<"$out" && { echo "FAIL $name: problems reported:"; echo "$out"; fail=1; }
    fi
    [ "$got" -eq "$status" ] || { echo "FAIL $name: status $got, want $status"; echo "$out"; fail=1; }
done

# The output: problems by line and, within a row, cell by cell; the columns the game never reads
# in one line each, then the summary.
game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill" "$game/TEXT"
csv="$game/quarnby_mods/Glossmill/gxt.csv"
printf 'Table,KeyHash,KeyName,american,russian,spanish\nMAIN,,A,a,~r~b,~r c\nMAIN,,B,b,~R~b,~r c\n' >"$csv"
printf '[Settings]\nLanguageColumn=russian\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
out=$("$tool" check "$game" --game vc 2>&1)
f=$(shown_path "$game/quarnby_mods/Glossmill/gxt.csv")
expect_line "unread column summarised" "$out" "$f:1: note: column spanish is never read with these settings: its 2 errors and 0 warnings are not listed (--language spanish lists them)"
expect_line "summary" "$out" "check: 0 errors, 1 warning, 2 notes in 2 rows (columns read: russian)"
[ "$(tail -n 1 <<<"$out")" == "check: 0 errors, 1 warning, 2 notes in 2 rows (columns read: russian)" ] ||
    { echo "FAIL the summary is not the last line: $out"; fail=1; }
# --language names the column: its cells are listed.
out=$("$tool" check "$game" --game vc --language spanish 2>&1)
expect_line "named column listed" "$out" "$f:2: error: the token at '~r c' has no closing ~: Vice City reads past the text's end in column spanish"
check "named column: status 1" [ "$(grep -c ': error: ' <<<"$out")" -eq 2 ]

# check and show read the same column, whatever the settings and the language: each cell holds its
# column's name, show prints it, check names the column it reads.
for c in "american,french||1|french" "american,french|frnch|1|american" "english,french||2|english" \
    "american,french,russian|russian|1|russian" "american,spanish|Spanish|0|spanish"; do
    IFS='|' read -r columns setting language want <<<"$c"
    printf 'Table,KeyHash,KeyName,%s\nMAIN,,K,%s\n' "$columns" "$columns" >"$csv"
    printf '[Settings]\nLanguageColumn=%s\n' "$setting" >"$game/quarnby_mods/Glossmill/glossmill.ini"
    shown=$("$tool" show "$game" --game vc --language "$language" K 2>/dev/null)
    read=$("$tool" check "$game" --game vc --language "$language" 2>&1 | sed -n 's/.*(columns read: \(.*\))$/\1/p')
    [ "$shown" == "$want" ] && [ "$read" == "$want" ] ||
        { echo "FAIL columns $columns, LanguageColumn=$setting, language $language: show $shown, check $read, want $want"; fail=1; }
done

# Against the game's own GXT file: keys the CSV file lacks (an error per table), keys the game
# never asks for (a note); a CLEO text that answers a key counts as giving it.
printf 'Table,KeyHash,KeyName,american\nMAIN,,WRECKED,Wrecked\nMAIN,,BUSTED,Busted\nMAIN,,CLEOKEY,x\nMAIN,,GONE,y\nMAIN,,OTHER,z\n' >"$work/full.csv"
"$tool" compile "$work/full.csv" --game vc --language american -o "$game/TEXT/american.gxt" >/dev/null 2>&1 ||
    { echo "FAIL compile the game's GXT file"; fail=1; }
printf 'Table,KeyHash,KeyName,american\nMAIN,,BUSTED,Busted\nMAIN,,MODKEY,mod\nMAIN,,OTHER,z\n' >"$csv"
rm -f "$game/quarnby_mods/Glossmill/glossmill.ini"
mkdir -p "$game/CLEO/CLEO_TEXT"
printf 'cleokey from CLEO\r\nOTHER from CLEO too\r\n' >"$game/CLEO/CLEO_TEXT/mod.fxt"
out=$("$tool" check "$game" --game vc 2>&1)
status=$?
expect_line "keys the game has" "$out" "$f:0: error: table MAIN lacks 2 of the 5 keys the game's GXT files have: GONE, WRECKED (the game shows these as KEY missing)"
expect_line "keys the game lacks" "$out" "$f:0: note: 1 key of the file is in none of the game's GXT files (a mod's scripts may ask for them): MAIN/MODKEY"
c=$(shown_path "$game/CLEO/CLEO_TEXT/mod.fxt")
expect_line "CLEO override" "$out" "$c:2: note: key OTHER takes the place of $f line 4 (MAIN/OTHER): the game shows this text"
check "missing keys: status 1" [ $status -eq 1 ]

# CLEO text lines the game reads otherwise than meant: each case a file's bytes (printf format),
# the line expected after "FILE:" and the line expected not to be there (empty: none).
cleo_cases=(
    "key with no text|KEY1 one.\r\nKEY2\r\n|2: warning: key KEY2 has no text: the game ignores the line|"
    "key with only blanks after it|KEY1 one.\nKEY2  \t\n|2: warning: key KEY2 has no text: the game ignores the line|"
    "line starting with a blank|KEY1 one.\n  text of KEY2\n|2: warning: the line starts with a blank: the game takes its first word 'text' for the key|"
    "fragment of a stray line break|KEY1 the first half of\nthe text\n|2: warning: the line looks like the end of line 1, cut off by a line break: the game takes its first word 'the' for a key, and line 1's text ends before it|"
    "one-word fragment|KEY1 the first half of\nit\n|2: warning: the line holds 'it' and no text after it: the game ignores the line (the end of line 1, cut off by a line break?)|"
    "a complete text and a key|KEY1 one.\nKEY2 two\n||warning"
    "Cyrillic look-alike in a key|\xef\xbb\xbfKEY1 one.\n\xd0\x9aEY2 two.\n|2: error: key КEY2 holds U+041A CYRILLIC CAPITAL LETTER KA, which scripts cannot name (their keys are ASCII letters, digits and punctuation): the game never asks for this key|"
    "comments and blank lines|; note\n// note\n# note\n\n   \nKEY1 one\n||warning"
)
cleo="$work/cleo"
for c in "${cleo_cases[@]}"; do
    IFS='|' read -r name bytes want unwanted <<<"$c"
    rm -rf "$cleo"
    mkdir -p "$cleo/quarnby_mods/Glossmill" "$cleo/CLEO/CLEO_TEXT"
    printf "$bytes" >"$cleo/CLEO/CLEO_TEXT/mod.fxt"
    out=$("$tool" check "$cleo" --game vc 2>&1)
    c_file=$(shown_path "$cleo/CLEO/CLEO_TEXT/mod.fxt")
    [ -z "$want" ] || expect_line "CLEO $name" "$out" "$c_file:$want"
    [ -z "$unwanted" ] || ! grep -q "mod.fxt:.*$unwanted" <<<"$out" ||
        { echo "FAIL CLEO $name: $unwanted reported:"; echo "$out"; fail=1; }
done

# Paths: each answered with its cause, and a game folder before the first run as after it.
paths="$work/paths"
mkdir -p "$paths/afolder.csv" "$paths/other" "$paths/game/TEXT"
expect "a CSV path that is a folder" "glossmill check: $(shown_path "$paths/afolder.csv") is a folder, not a CSV file" \
    "$tool" check "$paths/afolder.csv" --game vc
status "a CSV path that is a folder: status" 1 "$tool" check "$paths/afolder.csv" --game vc
for cmd in "check|$paths/nosuch.csv|--game vc" "convert|$paths/nosuch.csv|-o $paths/out.csv" \
    "compile|$paths/nosuch.csv|--game vc --language 0 -o $paths/out.gxt"; do
    IFS='|' read -r name path options <<<"$cmd"
    # shellcheck disable=SC2086
    expect "$name of a missing file" "glossmill $name: cannot read $(shown_path "$path") (no such file)" \
        "$tool" "$name" "$path" $options
done
: >"$paths/empty.csv"
for cmd in "check|--game vc" "convert|-o $paths/out.csv" "compile|--game vc --language 0 -o $paths/out.gxt"; do
    IFS='|' read -r name options <<<"$cmd"
    # shellcheck disable=SC2086
    out=$("$tool" "$name" "$paths/empty.csv" $options 2>&1)
    grep -qF "$(shown_path "$paths/empty.csv")"' is empty (it holds nothing): the game reads no text from it' <<<"$out" ||
        grep -qF "$(shown_path "$paths/empty.csv"):0: error: the file is empty (it holds nothing): the game reads no text from it" <<<"$out" ||
        { echo "FAIL $name of an empty file: $out"; fail=1; }
done
for name in show find; do
    expect "$name of a folder that is no game folder" \
        "glossmill $name: $(shown_path "$paths/other") is no game folder of Grand Theft Auto: Vice City: it has neither a TEXT folder with .gxt files nor $plugin_folder (give the folder the game is installed in)" \
        "$tool" "$name" "$paths/other" --game vc KEY
done
printf 'Table,KeyHash,KeyName,american\nMAIN,,HELLO,Hello there\nMAIN,,CUT,Control\x00 del veh\xc3\xadculo\n' >"$work/paths.csv"
quiet "$tool" compile "$work/paths.csv" --game vc --language american -o "$paths/game/TEXT/american.gxt"
note="there is no $(shown_path "$paths/game/quarnby_mods/Glossmill/gxt.csv") yet: answered from the key catalogue the game's first run writes there"
expect "show before the first run" "glossmill show: note: $note
Hello there" "$tool" show "$paths/game" --game vc HELLO
expect "find before the first run" "glossmill find: note: $note
MAIN/HELLO	Hello there" "$tool" find "$paths/game" --game vc "there"
mkdir -p "$paths/game2/quarnby_mods/Glossmill"
cp "$work/paths.csv" "$paths/game2/quarnby_mods/Glossmill/gxt.csv"
printf '[Settings]\r\nEnable=1\r\n' >"$paths/game2/quarnby_mods/Glossmill/glossmill.ini"
expect "find stops at a NUL" \
    "glossmill find: no text holds \"veh\" (searched $(shown_path "$paths/game2/quarnby_mods/Glossmill/gxt.csv") and the CLEO texts)" \
    "$tool" find "$paths/game2" --game vc "veh"
expect "find finds what comes before a NUL" "MAIN/CUT	Control" "$tool" find "$paths/game2" --game vc "contr"
check "show and find write nothing" [ ! -e "$paths/game/quarnby_mods" ]

# A catalogue of each real GXT file, untouched (the file read in place, through a link in a
# temporary game folder). Checked through its game folder: no error and no warning. Checked as a
# lone CSV file, with no game text to compare with: none of the warnings about blank cells and
# lengths that an untouched catalogue used to get (the other findings of these fan-made files'
# own texts, such as unknown tokens, are real and stay).
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}"
if [ -d "$realdata/gxt" ]; then
    for dir in III:iii VC:vc SA:sa; do
        for gxt in "$realdata/gxt/${dir%%:*}"/*.gxt; do
            g=${dir##*:}
            real="$work/real"
            rm -rf "$real"
            mkdir -p "$real/TEXT"
            ln -s "$gxt" "$real/TEXT/american.gxt"
            name=$(basename "$gxt")
            "$tool" catalogue "$real" --game "$g" >/dev/null 2>&1 || { echo "FAIL real $name: catalogue"; fail=1; }
            out=$("$tool" check "$real" --game "$g" 2>&1)
            s=$?
            grep -q ": \(error\|warning\): " <<<"$out" &&
                { echo "FAIL real $name: problems:"; grep ": \(error\|warning\): " <<<"$out" | head -5; fail=1; }
            [ $s -eq 0 ] || { echo "FAIL real $name: status $s"; fail=1; }
            lines=$(wc -l <<<"$out")
            [ "$lines" -lt 24 ] || { echo "FAIL real $name: $lines lines:"; head -30 <<<"$out"; fail=1; }
            out=$("$tool" check "$real/quarnby_mods/Glossmill/gxt.csv" --game "$g" 2>&1)
            grep ": warning: \(blank\|the text is [0-9]* characters\)" <<<"$out" | head -5 |
                grep . && { echo "FAIL real $name (alone): warnings of blank cells or lengths"; fail=1; }
        done
    done
else
    echo "skipped the real GXT files: $realdata is not there"
fi

finish
