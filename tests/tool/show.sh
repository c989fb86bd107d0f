#!/usr/bin/env bash
# glossmill show: the texts a game folder would give, per game, language and mission table, as
# printable UTF-8 or raw code units; errors name the problem with status 2 (usage) or 1.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

game="$work/game"
mkdir -p "$game/quarnby_mods/Glossmill" "$game/CLEO/CLEO_TEXT"
# UTF-8 with its mark; é in the text; a backslash; a quoted field with a comma.
printf '\xef\xbb\xbfTable,KeyHash,KeyName,american,french\r\n' >"$game/quarnby_mods/Glossmill/gxt.csv"
printf 'MAIN,,INTRO,Caf\xc3\xa9 \\ bar,Bonjour\r\nMAIN,,COMMA,"a, b",\r\nM1,,M1_A,Mission,Mission fr\r\n' \
    >>"$game/quarnby_mods/Glossmill/gxt.csv"
printf 'CK\tcleo\ttext\r\nINTRO from cleo\r\n' >"$game/CLEO/CLEO_TEXT/mod.fxt"
before=$(cd "$game" && find . -type f | sort | xargs md5sum)

for g in iii vc sa; do
    expect "$g lookups" $'from cleo\na, b\ncleo\\x{09}text\nNOPE missing' \
        "$tool" show "$game" --game "$g" INTRO COMMA CK NOPE
done
# -v: the text load's log lines on standard error, the texts on standard output; no log file.
out=$("$tool" show "$game" --game vc -v --language 1 INTRO 2>"$work/err")
[ "$out" == "from cleo" ] || { echo "FAIL -v: texts: $out"; fail=1; }
for line in 'settings file quarnby_mods\Glossmill\glossmill.ini: not found, the defaults are used' \
    'CSV file: quarnby_mods\Glossmill\gxt.csv, UTF-8 with its mark, separator comma' \
    'language 1: column 5 "french"' 'rows read: 3' 'mission tables: 1' \
    'CLEO texts: 1 file in CLEO\CLEO_TEXT, 2 entries read'; do
    tr -d '\r' <"$work/err" | grep -qxF "$line" || { echo "FAIL -v: no line '$line' in: $(cat "$work/err")"; fail=1; }
done
after=$(cd "$game" && find . -type f | sort | xargs md5sum)
[ "$before" == "$after" ] || { echo "FAIL the game folder was changed"; fail=1; }
rm "$game/CLEO/CLEO_TEXT/mod.fxt"
before=$(cd "$game" && find . -type f | sort | xargs md5sum)
expect "vc french and a mission table" $'Bonjour\nMission fr' \
    "$tool" show "$game" --game vc --language 1 --mission M1 INTRO M1_A
expect "language number out of range reads american" 'Café \\ bar' \
    "$tool" show "$game" --game sa --language -1 INTRO
# No settings file: the game's first run writes one with the font table on before its first
# load, so é reaches the game as the stock font's code.
expect "iii raw units, no settings file" '0043 0061 0066 009E 0020 005C 0020 0062 0061 0072' \
    "$tool" show "$game" --game iii --raw INTRO
expect "sa raw bytes, no settings file" '43 61 66 9E 20 5C 20 62 61 72' \
    "$tool" show "$game" --game sa --raw INTRO
printf '[Settings]\r\nFontTable=0\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
expect "iii raw units" '0043 0061 0066 00E9 0020 005C 0020 0062 0061 0072' \
    "$tool" show "$game" --game iii --raw INTRO
expect "sa raw bytes, code page 1252" '43 61 66 E9 20 5C 20 62 61 72' \
    "$tool" show "$game" --game sa --raw INTRO
printf '[Settings]\r\nSACharEncoding=2\r\n' >"$game/quarnby_mods/Glossmill/glossmill.ini"
expect "sa raw bytes, UTF-8 setting" '43 61 66 C3 A9 20 5C 20 62 61 72' \
    "$tool" show "$game" --game sa --raw INTRO
expect "sa UTF-8 decoded back" 'Café \\ bar' "$tool" show "$game" --game sa INTRO
rm "$game/quarnby_mods/Glossmill/glossmill.ini"
after=$(cd "$game" && find . -type f | sort | xargs md5sum)
[ "$before" == "$after" ] || { echo "FAIL the game folder was changed"; fail=1; }

# A Spanish text typed with real letters: with FontTable=1 the game gets the stock font's codes
# (¡ at ^ in Vice City and San Andreas, á 0x98, é 0x9E, í 0xA2, ° at | in San Andreas), and show
# prints the letters again; --raw prints the codes. FontTable=0 passes the letters on as today.
spanish="$work/spanish"
mkdir -p "$spanish/quarnby_mods/Glossmill"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,ES,\xc2\xa1Qu\xc3\xa9 d\xc3\xada! 1\xc2\xb0 \xe2\x80\x9cok\xe2\x80\x9d ~k~~PED_FIRE~\r\n' \
    >"$spanish/quarnby_mods/Glossmill/gxt.csv"
printf '[Settings]\r\nFontTable=1\r\n' >"$spanish/quarnby_mods/Glossmill/glossmill.ini"
expect "vc letters shown" '¡Qué día! 1° "ok" ~k~~PED_FIRE~' "$tool" show "$spanish" --game vc ES
expect "vc font codes" '005E 0051 0075 009E 0020 0064 00A2 0061 0021 0020 0031 005F 0020 0022 006F 006B 0022 0020 007E 006B 007E 007E 0050 0045 0044 005F 0046 0049 0052 0045 007E' \
    "$tool" show "$spanish" --game vc --raw ES
expect "sa font codes" '5E 51 75 9E 20 64 A2 61 21 20 31 7C 20 22 6F 6B 22 20 7E 6B 7E 7E 50 45 44 5F 46 49 52 45 7E' \
    "$tool" show "$spanish" --game sa --raw ES
expect "sa letters shown" '¡Qué día! 1° "ok" ~k~~PED_FIRE~' "$tool" show "$spanish" --game sa ES
printf '[Settings]\r\nFontTable=0\r\n' >"$spanish/quarnby_mods/Glossmill/glossmill.ini"
expect "sa without the table" 'A1 51 75 E9 20 64 ED 61 21 20 31 B0 20 93 6F 6B 94 20 7E 6B 7E 7E 50 45 44 5F 46 49 52 45 7E' \
    "$tool" show "$spanish" --game sa --raw ES
# What the game draws at those codes: the stock font's ì at 0xA1, no glyph at 0xE9, 0xED, 0xB0
# (shown as the codes), and in San Andreas Ú Û at the bytes 0x93 0x94 of “ ”.
expect "sa without the table, as drawn" 'ìQu\x{E9} d\x{ED}a! 1\x{B0} ÚokÛ ~k~~PED_FIRE~' \
    "$tool" show "$spanish" --game sa ES
expect "vc without the table, as drawn" 'ìQu\x{E9} d\x{ED}a! 1\x{B0} \x{201C}ok\x{201D} ~k~~PED_FIRE~' \
    "$tool" show "$spanish" --game vc ES

# French typography with FontTable=1: no-break spaces as spaces, guillemets as ", œ as oe, € as
# EUR; a letter of no stock glyph as ?. The game gets exactly what show prints.
french="$work/french"
mkdir -p "$french/quarnby_mods/Glossmill" "$french/CLEO/CLEO_TEXT"
printf 'Table,KeyHash,KeyName,american\r\nMAIN,,FR,\xc2\xab\xc2\xa0\xc5\x93uvre\xe2\x80\xaf: 5\xc2\xa0\xe2\x82\xac \xc5\x82\xc2\xa0\xc2\xbb\r\n' \
    >"$french/quarnby_mods/Glossmill/gxt.csv"
for g in iii vc sa; do
    expect "$g french typography" '" oeuvre : 5 EUR ? "' "$tool" show "$french" --game "$g" FR
done
expect "vc french typography, raw" '0022 0020 006F 0065 0075 0076 0072 0065 0020 003A 0020 0035 0020 0045 0055 0052 0020 003F 0020 0022' \
    "$tool" show "$french" --game vc --raw FR
# A .fxt file without a mark: III and Vice City take each byte as the code of its value (0x98 is
# á in the stock font, whatever FontTable says); 0xE1, a code page 1252 á, has no glyph.
printf 'MAS m\x98s \xe1\r\n' >"$french/CLEO/CLEO_TEXT/codes.fxt"
for setting in 0 1; do
    printf '[Settings]\r\nFontTable=%s\r\n' "$setting" >"$french/quarnby_mods/Glossmill/glossmill.ini"
    for g in iii vc; do
        expect "$g unmarked .fxt, FontTable=$setting" 'más \x{E1}' "$tool" show "$french" --game "$g" MAS
        expect "$g unmarked .fxt raw, FontTable=$setting" '006D 0098 0073 0020 00E1' \
            "$tool" show "$french" --game "$g" --raw MAS
    done
done

status "missing folder" 1 "$tool" show "$work/none" --game iii INTRO
status "unknown game" 2 "$tool" show "$game" --game gta4 INTRO
status "empty language" 2 "$tool" show "$game" --game vc --language '' INTRO
status "a column no CSV column has" 1 "$tool" show "$game" --game vc --language x INTRO
status "language beyond a byte" 2 "$tool" show "$game" --game iii --language 300 INTRO
status "no key" 2 "$tool" show "$game" --game iii
status "III has no mission tables" 2 "$tool" show "$game" --game iii --mission M1 INTRO
expect "one line naming the problem" "glossmill show: no such folder: $(shown_path "$work/none")" \
    "$tool" show "$work/none" --game iii INTRO

# San Andreas keys without names: 0x and hexadecimal digits is the key hash itself, read as the
# plug-in reads a CSV row's key (FEP_STA hashes to 0x0056529D, LG_28 to 0x008F584C); other games
# take it as a key name.
hash="$work/hash"
mkdir -p "$hash/quarnby_mods/Glossmill" "$hash/CLEO/CLEO_TEXT"
printf 'Table,KeyHash,KeyName,american\nMAIN,0x0056529D,,Start\nMAIN,,LG_28,Named\n' \
    >"$hash/quarnby_mods/Glossmill/gxt.csv"
# U+0085, U+009F and U+007F are control characters too.
printf 'MAIN,,CTRL,a\xc2\x85b\xc2\x9fc\x7fd\n' >>"$hash/quarnby_mods/Glossmill/gxt.csv"
expect "sa keys by hash" $'Start\nStart\nStart\nStart\nNamed\n0x12345678 missing\n0x0056529 missing' \
    "$tool" show "$hash" --game sa 0x0056529D 0x0056529d 0X56529D FEP_STA 0x008F584C 0x12345678 \
    0x0056529
expect "vc: a key name like any other" '0x0056529D missing' "$tool" show "$hash" --game vc 0x0056529D
printf 'fep_sta From cleo\r\n' >"$hash/CLEO/CLEO_TEXT/mod.fxt"
expect "sa hash: the CLEO entry with that key wins" 'From cleo' \
    "$tool" show "$hash" --game sa 0x0056529D
rm "$hash/CLEO/CLEO_TEXT/mod.fxt"
expect "options anywhere, --name=value" '53 74 61 72 74' \
    "$tool" show --language 0 "$hash" 0x0056529D --raw --game=sa
expect "a key that starts with '-' after --" $'-X missing\n--raw missing' \
    "$tool" show "$hash" --game vc -- -X --raw
for option in -x --bogus --raw=1; do
    status "unknown option $option" 2 "$tool" show "$hash" --game vc "$option" CTRL
done
# Without the font table the game gets the control characters as they are, and show escapes them;
# with the table (no settings file: as after the first run) 0x85 is the font's letter for it.
expect "C1 drawn as the font's letters" $'a\xc3\x87b\xc3\xaac\\x{7F}d' "$tool" show "$hash" --game vc CTRL
printf '[Settings]\r\nFontTable=0\r\n' >"$hash/quarnby_mods/Glossmill/glossmill.ini"
expect "FontTable=0: the same codes, the same glyphs" $'a\xc3\x87b\xc3\xaac\\x{7F}d' \
    "$tool" show "$hash" --game vc CTRL
rm "$hash/quarnby_mods/Glossmill/glossmill.ini"

printf '[Settings]\r\nEnable=0\r\n' >"$hash/quarnby_mods/Glossmill/glossmill.ini"
out=$("$tool" show "$hash" --game sa FEP_STA 2>"$work/err")
[ "$out" == "Start" ] || { echo "FAIL Enable=0: still shows the texts: $out"; fail=1; }
grep -q "note: .*glossmill.ini has Enable=0" "$work/err" ||
    { echo "FAIL Enable=0 note: $(cat "$work/err")"; fail=1; }
rm "$hash/quarnby_mods/Glossmill/glossmill.ini"
"$tool" show "$hash" --game sa FEP_STA 2>"$work/err" >/dev/null
[ ! -s "$work/err" ] || { echo "FAIL a note without Enable=0: $(cat "$work/err")"; fail=1; }

finish
