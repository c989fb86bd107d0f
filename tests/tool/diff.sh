#!/usr/bin/env bash
# glossmill diff: a set compared with itself has no difference; keys added, removed, changed and
# moved are listed and counted per table, and written to the report; texts are compared as the
# game draws them (the y/Y font in miniature); the real Russian Vice City edition's American
# texts against the standard ones.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
source "$(dirname "$0")/support/gxt.sh"

mkdir -p "$work/game/TEXT"
key_block_gxt ONE 'First' TWO 'caf\x9e' >"$work/game/TEXT/american.gxt"
key_block_gxt ONE 'Premier' TWO 'caf\x9e' >"$work/game/TEXT/french.gxt"
for set in "$work/game" "$work/game/TEXT/american.gxt"; do
    out=$("$tool" diff "$set" "$set" --game iii 2>&1); status=$?
    check "a set against itself ($out)" [ $status -eq 0 ]
    check "nothing listed ($out)" [ "$(grep -vc ': in all\|: MAIN:' <<<"$out")" -eq 0 ]
    check "all unchanged ($out)" grep -q "in all 1 table: 2 unchanged, 0 changed, 0 added, 0 moved, 0 removed" <<<"$out"
done
# The game folder against its own catalogue (letters through the stock font): the same texts.
"$tool" catalogue "$work/game" --game iii -o "$work/cat.csv" >/dev/null 2>&1
out=$("$tool" diff "$work/game" "$work/cat.csv" --game iii 2>&1)
check "game folder against its catalogue ($out)" grep -q "in all 1 table: 2 unchanged, 0 changed" <<<"$out"

printf 'Table,KeyHash,KeyName,american\r\nMAIN,,SAME,Hi\r\nMAIN,,CHG,Old\r\nMAIN,,GONE,Bye\r\nMAIN,,MOVE,Go\r\n' >"$work/a.csv"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,SAME,Hi\r\nMAIN,,CHG,New\r\nMIS1,,MOVE,Go\r\nMAIN,,NEW,Fresh\r\n' >"$work/b.csv"
out=$("$tool" diff "$work/a.csv" "$work/b.csv" --game vc --report "$work/diff.csv" 2>&1)
expected='glossmill diff: changed MAIN/CHG [american] "Old" -> "New"
glossmill diff: removed MAIN/GONE [american] "Bye"
glossmill diff: moved MIS1/MOVE (from MAIN) [american] "Go" -> "Go"
glossmill diff: added MAIN/NEW [american] "Fresh"
glossmill diff: MAIN: 1 unchanged, 1 changed, 1 added, 0 moved, 1 removed
glossmill diff: MIS1: 0 unchanged, 0 changed, 0 added, 1 moved, 0 removed
glossmill diff: in all 2 tables: 1 unchanged, 1 changed, 1 added, 1 moved, 1 removed'
check "the differences ($out)" [ "$(grep -v ': wrote' <<<"$out")" == "$expected" ]
report=$(tr -d '\r' <"$work/diff.csv" | sed '1s/^\xef\xbb\xbf//')
check "report ($report)" [ "$report" == 'change,table,key,hash,old_table,column,old_source,new_source,translation,state
changed,MAIN,CHG,,MAIN,american,Old,New,,
removed,MAIN,GONE,,MAIN,american,Bye,,,
moved,MIS1,MOVE,,MAIN,american,Go,Go,,
added,MAIN,NEW,,,american,,Fresh,,' ]
status "a report over an input refused" 1 "$tool" diff "$work/a.csv" "$work/b.csv" --game vc --report "$work/a.csv" --force
status "an existing report without --force" 1 "$tool" diff "$work/a.csv" "$work/b.csv" --game vc --report "$work/diff.csv"

# The y/Y case in miniature: a font whose y is code 0xA3 and Y 0x8C, in texts and tokens alike.
printf '0xA3 = y\n0x8C = Y\n' >"$work/ru.map"
key_block_gxt YES '\xa3es \x8ces ~\xa3~now' >"$work/ru.gxt"
key_block_gxt YES 'yes Yes ~y~now' >"$work/std.gxt"
out=$("$tool" diff "$work/ru.gxt" "$work/std.gxt" --game vc --old-font-table off --new-font-table off 2>&1)
check "as codes they differ ($out)" grep -q "1 changed" <<<"$out"
out=$("$tool" diff "$work/ru.gxt" "$work/std.gxt" --game vc --old-font-table "$work/ru.map" --new-font-table off 2>&1)
check "through the map file they are the same ($out)" grep -q "in all 1 table: 1 unchanged, 0 changed" <<<"$out"
status "an unreadable map file" 1 "$tool" diff "$work/ru.gxt" "$work/std.gxt" --game vc --old-font-table "$work/none.map"

# The real files: the 1C Russian edition's American texts hold y and Y as 0xA3 and 0x8C. As
# bytes 2,241 of their texts differ from the standard ones; read through those two codes, 2.
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}"
if [ -f "$realdata/gxt/VC/delmors_ru1c_american.gxt" ]; then
    ru="$realdata/gxt/VC/delmors_ru1c_american.gxt" std="$realdata/gxt/VC/vcupdatedscm_american.gxt"
    out=$("$tool" diff "$ru" "$std" --game vc --old-font-table off --new-font-table off 2>&1)
    check "real: as bytes ($(tail -1 <<<"$out"))" grep -q "in all 79 tables: 2,474 unchanged, 2,241 changed, 1 added, 0 moved, 5 removed" <<<"$out"
    out=$("$tool" diff "$ru" "$std" --game vc --old-font-table "$work/ru.map" --new-font-table off 2>&1)
    check "real: as drawn ($(tail -1 <<<"$out"))" grep -q "in all 79 tables: 4,713 unchanged, 2 changed, 1 added, 0 moved, 5 removed" <<<"$out"
    check "real: the two changed texts" [ "$(grep -c '^glossmill diff: changed ' <<<"$out")" -eq 2 ]
    check "real: FEL_ITA is one" grep -q '^glossmill diff: changed MAIN/FEL_ITA .*"Russian" -> "Italian"' <<<"$out"
else
    echo "skipped the real GXT files: $realdata is not there"
fi

finish
