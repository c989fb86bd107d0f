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

# Letters to Vice City's font codes and back.
"$tool" convert "$work/letters.csv" -o "$work/codes.csv" --font-table off --game vc >/dev/null
{ printf '\xff\xfe'; utf16 $'sep=,\r\n'; printf '\xff\xfe'
  utf16 $'Table,KeyHash,KeyName,spanish\r\nMAIN,,ES,"^Qu\u009e, ""d\u00a2a""!"\r\nMAIN,,TK,~k~~PED_FIRE~ 1_\r\n'; } \
    >"$work/codes.want"
check "letters to vc font codes" cmp -s "$work/codes.csv" "$work/codes.want"
"$tool" convert "$work/codes.csv" -o "$work/back.csv" --font-table on --game vc >/dev/null
check "vc font codes back to letters" cmp -s "$work/back.csv" "$work/plain.want"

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
