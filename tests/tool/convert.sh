#!/usr/bin/env bash
# glossmill convert: any CSV the reader takes, written in the catalogue's own form (UTF-16LE, two
# marks, sep=, CR LF, the catalogue's quoting), its texts turned between font codes and letters.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }

# A UTF-8 file: Spanish letters, a comma and a quote in fields, a token, an empty line.
printf 'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,"\xc2\xa1Qu\xc3\xa9, ""d\xc3\xada""!"\r\n\r\nMAIN,,TK,~k~~PED_FIRE~ 1\xc2\xb0\n' \
    >"$work/letters.csv"
"$tool" convert "$work/letters.csv" -o "$work/plain.csv" >/dev/null
{ printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
  utf16 $'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,"¡Qué, ""día""!"\r\nMAIN,,TK,~k~~PED_FIRE~ 1°\r\n'; } \
    >"$work/plain.want"
check "utf-8 file in the catalogue's form" cmp -s "$work/plain.csv" "$work/plain.want"

# Tab- and semicolon-separated files (as spreadsheets save them): every row is written with commas
# and quoted where needed, so that show then reads every text of the file.
game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill"
for sep in $'\t' ';'; do
    { printf 'Table%sKeyHash%sKeyName%samerican\r\n' "$sep" "$sep" "$sep"
      printf 'MAIN%s%sA%sx, y\r\n' "$sep" "$sep" "$sep"
      printf 'MAIN%s%sB%s"say ""hi"""\r\n' "$sep" "$sep" "$sep"
      printf 'MAIN%s%sC%splain\r\n' "$sep" "$sep" "$sep"; } >"$work/sep.csv"
    rm -f "$game/quarnby_mods/Glossmill/gxt.csv"
    quiet "$tool" convert "$work/sep.csv" -o "$game/quarnby_mods/Glossmill/gxt.csv"
    { printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
      utf16 $'Table,KeyHash,KeyName,american\r\nMAIN,,A,"x, y"\r\nMAIN,,B,"say ""hi"""\r\nMAIN,,C,plain\r\n'
    } >"$work/sep.want"
    check "separator '$sep': rows in the catalogue's form" \
        cmp -s "$game/quarnby_mods/Glossmill/gxt.csv" "$work/sep.want"
    expect "separator '$sep': show reads every text" $'x, y\nsay "hi"\nplain' \
        "$tool" show "$game" --game vc A B C
done

# Quoted cells over two lines (LF inside, as spreadsheets write Alt+Enter, and CR LF), a short
# row, in every separator: every row and cell comes out whole, each line break inside a cell as
# it was, the short row as short; --in-place gives the same bytes.
for sep in , $'\t' ';'; do
    printf 'Table|KeyHash|KeyName|american|french\r\nMAIN||TWO|"line one\nline two"|deux\r\nMAIN||SHORT\r\nMAIN||CRLF|"a\r\nb"|""\r\nMAIN||ONE|one|un\r\n' |
        tr '|' "$sep" >"$work/lines.csv"
    { printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
      utf16 $'Table,KeyHash,KeyName,american,french\r\nMAIN,,TWO,"line one\nline two",deux\r\nMAIN,,SHORT\r\nMAIN,,CRLF,"a\r\nb",\r\nMAIN,,ONE,one,un\r\n'
    } >"$work/lines.want"
    rm -f "$work/lines.out"
    out=$("$tool" convert "$work/lines.csv" -o "$work/lines.out" 2>&1)
    check "separator '$sep', cells over two lines: every byte ($out)" \
        cmp -s "$work/lines.out" "$work/lines.want"
    check "separator '$sep': every row counted ($out)" grep -q ": 5 columns, 4 rows$" <<<"$out"
    rm -f "$work/lines.csv.bak"*
    quiet "$tool" convert "$work/lines.csv" --in-place
    check "separator '$sep', --in-place: every byte" cmp -s "$work/lines.csv" "$work/lines.want"
    check "separator '$sep', --in-place: the original kept" test -e "$work/lines.csv.bak"
done
# A file already in the catalogue's form is left as it is: nothing written, no backup.
rm -f "$work/lines.csv.bak"*
out=$("$tool" convert "$work/lines.csv" --in-place 2>&1)
check "unchanged file: no backup ($out)" test ! -e "$work/lines.csv.bak"
check "unchanged file: still whole" cmp -s "$work/lines.csv" "$work/lines.want"

# --in-place through a symbolic link replaces the file it leads to, with the backup beside that
# file; the link stays a link.
# Under Wine a Linux link is no reparse point: the Windows tool sees the file it leads to as a
# plain file there, so the Windows tool's link handling cannot be checked here.
if [ -z "${GLOSSMILL_WINDOWS_PATHS:-}" ]; then
    mkdir -p "$work/real"
    printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,"x\ny"\r\n' >"$work/real/linked.csv"
    ln -s "$work/real/linked.csv" "$work/link.csv"
    "$tool" convert "$work/link.csv" --in-place >/dev/null 2>&1
    check "through a link: the link stays" test -L "$work/link.csv"
    { printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
      utf16 $'Table,KeyHash,KeyName,american\r\nMAIN,,A,"x\ny"\r\n'; } >"$work/linked.want"
    check "through a link: the linked file replaced" cmp -s "$work/real/linked.csv" "$work/linked.want"
    check "through a link: the backup beside the linked file" \
        cmp -s "$work/real/linked.csv.bak" <(printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,"x\ny"\r\n')
    check "through a link: no backup beside the link" test ! -e "$work/link.csv.bak"
fi

# Letters to Vice City's font codes and back.
"$tool" convert "$work/letters.csv" -o "$work/codes.csv" --font-table off --game vc >/dev/null
{ printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
  utf16 $'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,"^Qu\u009e, ""d\u00a2a""!"\r\nMAIN,,TK,~k~~PED_FIRE~ 1_\r\n'; } \
    >"$work/codes.want"
check "letters to vc font codes" cmp -s "$work/codes.csv" "$work/codes.want"
"$tool" convert "$work/codes.csv" -o "$work/back.csv" --font-table on --game vc >/dev/null
check "vc font codes back to letters" cmp -s "$work/back.csv" "$work/plain.want"

# A lone CSV file is converted through the font table of its settings: a map file that the
# glossmill.ini beside it names (é at 0x80 there), or that of the game folder --game-dir names.
mkdir -p "$work/mapped" "$work/mapgame/quarnby_mods/Glossmill"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,E,\xc3\xa9\r\n' >"$work/mapped/gxt.csv"
printf '0x80 = \xc3\xa9\n' | tee "$work/mapped/my.txt" >"$work/mapgame/quarnby_mods/Glossmill/my.txt"
printf '[Settings]\r\nFontTable=my.txt\r\n' | tee "$work/mapped/glossmill.ini" \
    >"$work/mapgame/quarnby_mods/Glossmill/glossmill.ini"
out=$("$tool" convert "$work/mapped/gxt.csv" -o "$work/mapped.csv" --font-table off --game vc 2>&1)
check "map file beside: said ($out)" grep -q "through the map file .*my.txt, chosen by FontTable in" <<<"$out"
check "map file beside: e acute as 0x80" grep -q "$(utf16 $',\u0080\r' | od -An -tx1 | tr -d ' \n')" \
    <(hex "$work/mapped.csv")
rm "$work/mapped/glossmill.ini"
out=$("$tool" convert "$work/mapped/gxt.csv" -o "$work/mapped2.csv" --font-table off --game vc \
    --game-dir "$work/mapgame" 2>&1)
check "map file of --game-dir: said ($out)" grep -q "through the map file .*my.txt" <<<"$out"
check "map file of --game-dir: e acute as 0x80" cmp -s "$work/mapped.csv" "$work/mapped2.csv"
out=$("$tool" convert "$work/mapped/gxt.csv" -o "$work/mapped3.csv" --font-table off --game vc 2>&1)
check "no settings: the stock table ($out)" grep -q "through the stock font table" <<<"$out"

# San Andreas: ° is |, its codes are bytes read as code page 1252 (0x9E is U+017E).
"$tool" convert "$work/letters.csv" -o "$work/sa.csv" --font-table off --game sa >/dev/null
check "sa degree and code page units" grep -q "$(utf16 $'1|\r' | od -An -tx1 | tr -d ' \n')" \
    <(hex "$work/sa.csv")
check "sa e acute as 0x9E's unit" grep -q "$(utf16 $'Qu\u017e' | od -An -tx1 | tr -d ' \n')" \
    <(hex "$work/sa.csv")

# --in-place through a temporary file; without it an existing OUT is refused.
cp "$work/letters.csv" "$work/inplace.csv"
"$tool" convert "$work/inplace.csv" --in-place >/dev/null
check "in place" cmp -s "$work/inplace.csv" "$work/plain.want"
check "no temporary file left" test ! -e "$work/inplace.csv.partial"
status "existing OUT refused" 1 "$tool" convert "$work/letters.csv" -o "$work/plain.csv"
check "existing OUT untouched" cmp -s "$work/plain.csv" "$work/plain.want"

# --from: a code page 1252 file read as ANSI (the portable layer's ANSI code page is 1252).
printf 'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,Qu\xe9\r\n' >"$work/ansi.csv"
"$tool" convert "$work/ansi.csv" -o "$work/ansi.out" --from ansi >/dev/null
check "ansi input" grep -q "$(utf16 'Qué' | od -An -tx1 | tr -d ' \n')" <(hex "$work/ansi.out")

# --from utf-16: little-endian with or without its mark, big-endian after its mark.
plainText=$'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,"¡Qué, ""día""!"\r\nMAIN,,TK,~k~~PED_FIRE~ 1°\r\n'
for form in "le-marked:\xff\xfe:UTF-16LE" "le-unmarked::UTF-16LE" "be-marked:\xfe\xff:UTF-16BE"; do
    IFS=: read -r name mark encoding <<<"$form"
    { printf "$mark"; printf '%s' "$plainText" | iconv -f UTF-8 -t "$encoding"; } >"$work/$name.csv"
    "$tool" convert "$work/$name.csv" -o "$work/$name.out" --from utf-16 >/dev/null
    check "--from utf-16, $name" cmp -s "$work/$name.out" "$work/plain.want"
done

status "no output" 2 "$tool" convert "$work/letters.csv"
status "font table without a game" 2 "$tool" convert "$work/letters.csv" -o "$work/x.csv" --font-table on
status "bad --from" 2 "$tool" convert "$work/letters.csv" -o "$work/x.csv" --from latin1
status "missing input" 1 "$tool" convert "$work/none.csv" -o "$work/x.csv"
finish
