#!/usr/bin/env bash
# glossmill stats: counts per table and in all, on a fixture whose counts are known: states from
# the companion column or from the cell, identical and blank translations, words outside tokens,
# keys whose original is empty or blank left out, CLEO texts that hide a key in a game folder.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill" "$game/CLEO/CLEO_TEXT"
csv="$game/quarnby_mods/Glossmill/gxt.csv"
cat >"$csv" <<'CSV'
Table,KeyHash,KeyName,american,russian,russian@source,russian@state
MAIN,,A,Hello world,Privet mir,Hello world,translated
MAIN,,B,Two words here,,,untranslated
MAIN,,C,Press ~k~~PED_SPRINT~ now,Nazhmi,,review
MAIN,,D,ID_123,ID_123,,keep
MAIN,,E, ,x,,translated
MAIN,,F,,y,,
MIS1,,G,Good,  ,,
MIS1,,H,Same,Same,,
CSV
expected='table,column,keys,translated,review,untranslated,keep,identical,blank,cleo_overridden,words_total,words_translated,percent
MAIN,russian,4,1,1,1,1,1,0,0,8,3,50.0
MIS1,russian,2,2,0,0,0,1,1,0,2,2,100.0
(all),russian,6,3,1,1,1,2,1,0,10,5,66.7'
out=$("$tool" stats "$csv" --game vc --csv 2>&1); status=$?
check "stats --csv status ($out)" [ $status -eq 0 ]
check "stats --csv ($out)" [ "$out" == "$expected" ]
out=$("$tool" stats "$csv" --game vc --language russian 2>&1)
check "stats in words ($out)" grep -q "glossmill stats: in all 2 tables russian: 66.7% translated; 6 keys: 3 translated, 1 review, 1 untranslated, 1 keep; 2 identical to the original, 1 blank, 0 overridden by CLEO texts; words 5 of 10 translated" <<<"$out"
check "a line per table ($out)" grep -q "glossmill stats: MIS1 russian: 100.0% translated; 2 keys" <<<"$out"

# The game folder: its CSV file, and a CLEO text whose key (in another letter case) hides A.
printf 'a Hi\r\n' >"$game/CLEO/CLEO_TEXT/mod.fxt"
out=$("$tool" stats "$game" --game vc --csv 2>&1)
check "game folder: one key hidden by a CLEO text ($out)" grep -Fxq "MAIN,russian,4,1,1,1,1,1,0,1,8,3,50.0" <<<"$out"

status "no such column" 1 "$tool" stats "$csv" --game vc --language polish
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,A,Hi\r\n' >"$work/plain.csv"
status "no translated column" 1 "$tool" stats "$work/plain.csv" --game vc
status "no game" 2 "$tool" stats "$csv"

finish
