#!/usr/bin/env bash
# glossmill update: carries a translation onto new texts key by key. A table of cases (unchanged,
# changed, added with and without the same original translated elsewhere, removed, moved between
# tables, tokens changed under a translation), each checked in the report and in OUT; San
# Andreas by key hash; a .fxt file and a game folder as the new texts; letters against font codes;
# a second update is a fixed point; the outputs' guard.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
source "$(dirname "$0")/support/gxt.sh"

# The report's rows without their line ends and the mark of its first line.
report_rows() { tr -d '\r' <"$1" | sed '1s/^\xef\xbb\xbf//'; }
has_row() { # description, file, row
    grep -Fxq -- "$3" <(report_rows "$2") || { printf 'FAIL %s: no row %s in\n%s\n' "$1" "$3" "$(report_rows "$2")"; fail=1; }
}
has_line() { # description, file, line
    grep -Fxq -- "$3" <(tr -d '\r' <"$2") || { printf 'FAIL %s: no line %s in\n%s\n' "$1" "$3" "$(cat "$2")"; fail=1; }
}

# --- The cases, GTA III: OLD translates into russian; NEW is a catalogue CSV.
printf 'Table,KeyHash,KeyName,american,russian\r\n' >"$work/old.csv"
printf 'Table,KeyHash,KeyName,american\r\n' >"$work/new.csv"
while IFS='|' read -r old new; do
    [ -n "$old" ] && printf '%s\r\n' "$old" >>"$work/old.csv"
    [ -n "$new" ] && printf '%s\r\n' "$new" >>"$work/new.csv"
done <<'CASES'
MAIN,,SAME,Hello,Privet|MAIN,,SAME,Hello
MAIN,,CHG,Old text,Staryi|MAIN,,CHG,New text
MAIN,,GONE,Bye,Poka|
MAIN,,MOVE,Moving,Dvizh|MIS1,,MOVE,Moving
MAIN,,TOK,Press ~k~~PED_FIREWEAPON~,Nazhmi ~k~~PED_FIREWEAPON~|MAIN,,TOK,Press ~k~~PED_SPRINT~
MAIN,,EMPTY,Nothing,|MAIN,,EMPTY,Nothing
MAIN,,TWICE1,Twice,Dva|MAIN,,TWICE1,Twice
MAIN,,TWICE2,Twice,Dvazhdy|MAIN,,TWICE2,Twice
|MAIN,,NEWS,Hello
|MAIN,,NEWT,Twice
|MAIN,,NEWN,Brand new
CASES
out=$("$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/out.csv" \
    --report "$work/report.csv" 2>&1); status=$?
check "update status ($out)" [ $status -eq 0 ]
while IFS= read -r row; do has_row "report" "$work/report.csv" "$row"; done <<'ROWS'
change,table,key,hash,old_table,column,old_source,new_source,translation,state
unchanged,MAIN,SAME,,MAIN,russian,Hello,Hello,Privet,translated
changed,MAIN,CHG,,MAIN,russian,Old text,New text,Staryi,review
removed,MAIN,GONE,,MAIN,russian,Bye,,Poka,translated
moved,MIS1,MOVE,,MAIN,russian,Moving,Moving,Dvizh,translated
changed,MAIN,TOK,,MAIN,russian,Press ~k~~PED_FIREWEAPON~,Press ~k~~PED_SPRINT~,Nazhmi ~k~~PED_FIREWEAPON~,review
unchanged,MAIN,EMPTY,,MAIN,russian,Nothing,Nothing,,untranslated
added,MAIN,NEWS,,,russian,,Hello,Privet,review
added,MAIN,NEWT,,,russian,,Twice,,untranslated
added,MAIN,NEWN,,,russian,,Brand new,,untranslated
ROWS
# OUT: OLD's rows in their order (the moved one in its new table, the removed one gone), the new
# keys after them; the companions right after the translation; the old original kept as source.
expected=$(cat <<'OUT'
Table,KeyHash,KeyName,american,russian,russian@source,russian@state
MAIN,,SAME,Hello,Privet,Hello,translated
MAIN,,CHG,New text,Staryi,Old text,review
MIS1,,MOVE,Moving,Dvizh,Moving,translated
MAIN,,TOK,Press ~k~~PED_SPRINT~,Nazhmi ~k~~PED_FIREWEAPON~,Press ~k~~PED_FIREWEAPON~,review
MAIN,,EMPTY,Nothing,,,untranslated
MAIN,,TWICE1,Twice,Dva,Twice,translated
MAIN,,TWICE2,Twice,Dvazhdy,Twice,translated
MAIN,,NEWS,Hello,Privet,Hello,review
MAIN,,NEWT,Twice,,,untranslated
MAIN,,NEWN,Brand new,,,untranslated
OUT
)
check "OUT ($(cat "$work/out.csv"))" [ "$(tr -d '\r' <"$work/out.csv")" == "$expected" ]
check "OUT keeps CR LF" grep -q $'\r$' "$work/out.csv"
has_line "the removed key's row is kept in OUT.obsolete.csv" "$work/out.obsolete.csv" "MAIN,,GONE,Bye,Poka,Bye,translated"
check "obsolete file's header ($(head -1 "$work/out.obsolete.csv"))" \
    [ "$(head -1 "$work/out.obsolete.csv" | tr -d '\r')" == "Table,KeyHash,KeyName,american,russian,russian@source,russian@state" ]
check "counts per table ($out)" grep -q "update: MAIN: 4 unchanged, 2 changed, 3 added, 0 moved, 1 removed" <<<"$out"
check "moved counted in its new table ($out)" grep -q "update: MIS1: 0 unchanged, 0 changed, 0 added, 1 moved, 0 removed" <<<"$out"
check "tokens reported ($out)" grep -q "tokens changed under a translation: MAIN/TOK (column russian): the new original has ~k~~PED_SPRINT~, the translation ~k~~PED_FIREWEAPON~" <<<"$out"

# A second update onto the same texts changes nothing: a fixed point.
out=$("$tool" update "$work/out.csv" --onto "$work/new.csv" --game iii -o "$work/out2.csv" 2>&1)
check "second update ($out)" cmp -s "$work/out.csv" "$work/out2.csv"
check "second update: nothing changed ($out)" grep -q "in all 2 tables: 10 unchanged, 0 changed, 0 added, 0 moved, 0 removed" <<<"$out"
check "no obsolete file when nothing is removed" [ ! -e "$work/out2.obsolete.csv" ]

# --- The guard: no output onto an input, none replaced without --force, backups with it.
status "OUT onto OLD refused" 1 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/old.csv"
check "OLD untouched" grep -q "^MAIN,,GONE,Bye,Poka" "$work/old.csv"
status "OUT onto NEW refused" 1 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/new.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,EDITED,x\r\n' >"$work/out.csv"  # edited since
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,EDITED,y\r\n' >"$work/out.obsolete.csv"
cp "$work/out.csv" "$work/before.csv"
status "existing OUT without --force" 1 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/out.csv"
status "existing OUT with --force" 0 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/out.csv" --force
check "OUT kept as backup" cmp -s "$work/out.csv.bak" "$work/before.csv"
check "obsolete file kept as backup" grep -q EDITED,y "$work/out.obsolete.csv.bak"
status "a report onto a CSV of texts refused" 1 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/o3.csv" --report "$work/old.csv" --force
status "unknown --language" 1 "$tool" update "$work/old.csv" --onto "$work/new.csv" --game iii -o "$work/o4.csv" --language polish
status "--onto missing" 2 "$tool" update "$work/old.csv" --game iii -o "$work/o5.csv"

# --- San Andreas: a row named in OLD is the row of its hash in NEW (FEP_STA's hash is
# 0x0056529D); a UTF-16 catalogue as OLD stays UTF-16 with its separator line and marks.
utf16() { printf '%b' "$1" | iconv -f UTF-8 -t UTF-16LE; }
{ printf '\xff\xfe'; utf16 'sep=,\r\n'; printf '\xff\xfe'
  utf16 '"Table","KeyHash","KeyName","american","polski"\r\n"MAIN","","FEP_STA","Start","Start gry"\r\n"MAIN","","LG_28","Old","Stary"\r\n'; } >"$work/sa_old.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,0x0056529D,,Start\r\nMAIN,0x008F584C,,New\r\n' >"$work/sa_new.csv"
out=$("$tool" update "$work/sa_old.csv" --onto "$work/sa_new.csv" --game sa -o "$work/sa_out.csv" --report "$work/sa_report.csv" 2>&1)
has_row "sa: paired by hash ($out)" "$work/sa_report.csv" "unchanged,MAIN,FEP_STA,0x0056529D,MAIN,polski,Start,Start,Start gry,translated"
has_row "sa: changed by hash" "$work/sa_report.csv" "changed,MAIN,LG_28,0x008F584C,MAIN,polski,Old,New,Stary,review"
check "sa: OUT is UTF-16 with its separator line" [ "$(head -c 2 "$work/sa_out.csv" | od -An -tx1 | tr -d ' ')" == "fffe" ]
sa_text=$(iconv -f UTF-16LE -t UTF-8 <"$work/sa_out.csv" | tr -d '\r' | sed 's/^\xef\xbb\xbf//')
# Cells the update sets are quoted where they need it; the others keep their quotes.
check "sa: OUT's rows ($sa_text)" grep -Fxq '"MAIN","","LG_28",New,"Stary",Old,review' <<<"$sa_text"
check "sa: sep line kept" grep -Fxq 'sep=,' <<<"$sa_text"

# --- A .fxt file as NEW: its texts stand beside the main table's.
printf 'SAME Hello\r\nNEWF Fresh\r\n' >"$work/new.fxt"
printf 'Table,KeyHash,KeyName,american,russian\r\nMAIN,,SAME,Hello,Privet\r\n' >"$work/fxt_old.csv"
out=$("$tool" update "$work/fxt_old.csv" --onto "$work/new.fxt" --game vc -o "$work/fxt_out.csv" --report "$work/fxt_report.csv" 2>&1)
has_row "fxt: unchanged ($out)" "$work/fxt_report.csv" "unchanged,MAIN,SAME,,MAIN,russian,Hello,Hello,Privet,translated"
has_row "fxt: added" "$work/fxt_report.csv" "added,MAIN,NEWF,,,russian,,Fresh,,untranslated"

# --- Letters on one side, font codes on the other: a game folder whose GXT file holds the stock
# font's code 0x9E for é, read through the stock table (a first run's setting), against letters.
mkdir -p "$work/game/TEXT"
key_block_gxt CAFE 'caf\x9e' OTHER 'x' >"$work/game/TEXT/american.gxt"
printf 'Table,KeyHash,KeyName,american,russian\r\nMAIN,,CAFE,caf\xc3\xa9,kafe\r\nMAIN,,OTHER,x,iks\r\n' >"$work/letters.csv"
out=$("$tool" update "$work/letters.csv" --onto "$work/game" --game iii -o "$work/letters_out.csv" --report "$work/letters_report.csv" 2>&1)
has_row "letters against codes read through the font table ($out)" "$work/letters_report.csv" "unchanged,MAIN,CAFE,,MAIN,russian,café,café,kafe,translated"
out=$("$tool" update "$work/letters.csv" --onto "$work/game" --game iii --new-font-table off -o "$work/codes_out.csv" --report "$work/codes_report.csv" 2>&1)
check "codes read as they stand differ ($out)" grep -q "^changed,MAIN,CAFE," <(report_rows "$work/codes_report.csv")

# --- The y/Y case in miniature: OLD holds a font whose y is code 0xA3 and Y 0x8C; read through
# that font's map file its texts are NEW's letters.
printf '0xA3 = y\n0x8C = Y\n' >"$work/ru.map"
printf 'Table,KeyHash,KeyName,american,russian\r\nMAIN,,YES,\xc2\xa3es \xc2\x8ces,da\r\n' >"$work/yy_old.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,YES,yes Yes\r\n' >"$work/yy_new.csv"
"$tool" update "$work/yy_old.csv" --onto "$work/yy_new.csv" --game vc --old-font-table "$work/ru.map" -o "$work/yy_out.csv" --report "$work/yy_report.csv" >/dev/null 2>&1
has_row "y/Y through the map file" "$work/yy_report.csv" "unchanged,MAIN,YES,,MAIN,russian,yes Yes,yes Yes,da,translated"
"$tool" update "$work/yy_old.csv" --onto "$work/yy_new.csv" --game vc -o "$work/yy_out2.csv" --report "$work/yy_report2.csv" >/dev/null 2>&1
check "y/Y as bytes differ" grep -q "^changed,MAIN,YES," <(report_rows "$work/yy_report2.csv")

finish
