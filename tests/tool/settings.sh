#!/usr/bin/env bash
# The settings file as every command reads it: a LanguageColumn beyond ASCII, saved as UTF-8 with
# and without its mark, as UTF-16 and in the ANSI code page, names the same column for show,
# check, compile and find; a lone CSV file takes the settings beside it, or those of --game-dir,
# and says which; --ansi-code-page reads a Russian translator's file on any system.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

game="$work/game"
glossmill="$game/quarnby_mods/Glossmill"
mkdir -p "$glossmill"
csv="$glossmill/gxt.csv"
ini="$glossmill/glossmill.ini"
printf 'Table,KeyHash,KeyName,american,espa\xc3\xb1ol\r\nMAIN,,GREET,Hello,Hola\r\n' >"$csv"
utf8=$'[Settings]\r\nFontTable=1\r\nLanguageColumn=espa\xc3\xb1ol\r\n'
for encoding in utf-8 utf-8-mark utf-16le utf-16be ansi; do
    case $encoding in
        utf-8) printf '%s' "$utf8" >"$ini" ;;
        utf-8-mark) printf '\xef\xbb\xbf%s' "$utf8" >"$ini" ;;
        utf-16le) { printf '\xff\xfe'; printf '%s' "$utf8" | iconv -f UTF-8 -t UTF-16LE; } >"$ini" ;;
        utf-16be) { printf '\xfe\xff'; printf '%s' "$utf8" | iconv -f UTF-8 -t UTF-16BE; } >"$ini" ;;
        # The code page named, so that the Windows tool reads it alike whatever Wine's is.
        ansi) printf '%s' "$utf8" | iconv -f UTF-8 -t CP1252 >"$ini" ;;
    esac
    cp=(--ansi-code-page 1252)
    shown=$("$tool" show "$game" --game vc GREET "${cp[@]}" 2>&1)
    checked=$("$tool" check "$game" --game vc "${cp[@]}" 2>&1)
    compiled=$("$tool" compile "$csv" --game vc -o "$work/$encoding.gxt" "${cp[@]}" 2>&1)
    found=$("$tool" find "$game" --game vc hola "${cp[@]}" 2>&1)
    [ "$shown" == "Hola" ] || { echo "FAIL $encoding: show printed $shown"; fail=1; }
    grep -qF $'(columns read: espa\xc3\xb1ol)' <<<"$checked" || { echo "FAIL $encoding: check: $checked"; fail=1; }
    grep -q ': error: \|: warning: ' <<<"$checked" && { echo "FAIL $encoding: check found problems: $checked"; fail=1; }
    grep -qF $'column espa\xc3\xb1ol, 1 table, 1 key' <<<"$compiled" || { echo "FAIL $encoding: compile: $compiled"; fail=1; }
    [ "$found" == $'MAIN/GREET\tHola' ] || { echo "FAIL $encoding: find: $found"; fail=1; }
done

# A lone CSV file: the settings beside it, else those of a first run, or with --game-dir those of
# that game folder; each says which.
printf '[Settings]\r\nLanguageColumn=american\r\nFontTable=0\r\n' >"$ini"
lone="$work/lone/gxt.csv"
mkdir -p "$work/lone"
cp "$csv" "$lone"
out=$("$tool" compile "$lone" --game vc -o "$work/lone.gxt" 2>&1)
check "compile without settings: a first run's ($out)" grep -qF "(nor does the settings of a first run (there is no $(shown_path "$work/lone/glossmill.ini")) name a LanguageColumn)" <<<"$out"
out=$("$tool" compile "$lone" --game vc --game-dir "$game" -o "$work/lone.gxt" 2>&1)
check "compile --game-dir ($out)" grep -qF "column american, 1 table, 1 key (texts as written); chosen by LanguageColumn in $(shown_path "$ini"), FontTable in $(shown_path "$ini")" <<<"$out"
out=$("$tool" check "$lone" --game vc --game-dir "$game" 2>&1)
check "check --game-dir ($out)" grep -qxF "check: read with the settings of $(shown_path "$ini")" <<<"$out"
check "check --game-dir: its column ($out)" grep -qF "(columns read: american)" <<<"$out"
out=$("$tool" check "$lone" --game vc 2>&1)
check "check: a first run's settings ($out)" grep -qxF "check: read with the settings of a first run (there is no $(shown_path "$work/lone/glossmill.ini"))" <<<"$out"
printf '[Settings]\r\nLanguageColumn=espa\xc3\xb1ol\r\n' >"$work/lone/glossmill.ini"
out=$("$tool" check "$lone" --game vc 2>&1)
check "check: the settings beside ($out)" grep -qF $'(columns read: espa\xc3\xb1ol)' <<<"$out"
status "--game-dir that is no folder" 1 "$tool" check "$lone" --game vc --game-dir "$work/none"
status "--game-dir with a game folder" 2 "$tool" check "$game" --game vc --game-dir "$game"

# A Russian translator's file in code page 1251, with San Andreas's texts in 1251: read right
# with --ansi-code-page 1251 (and convert --from 1251), as ? in 1252.
ru="$work/ru/quarnby_mods/Glossmill"
mkdir -p "$ru"
printf 'Table,KeyHash,KeyName,american,russian\r\nMAIN,,GREET,Hello,\xcf\xf0\xe8\xe2\xe5\xf2\r\n' >"$ru/gxt.csv"
printf '[Settings]\r\nSACharEncoding=1251\r\nFontTable=0\r\nLanguageColumn=russian\r\n' >"$ru/glossmill.ini"
expect "show in 1251" $'\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82' "$tool" show "$work/ru" --game sa GREET --ansi-code-page 1251
expect "find in 1251" $'MAIN/GREET\t\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82' "$tool" find "$work/ru" --game sa $'\xd0\xbf\xd1\x80\xd0\xb8' --ansi-code-page 1251
status "check in 1251" 0 "$tool" check "$ru/gxt.csv" --game sa --ansi-code-page 1251
out=$("$tool" check "$ru/gxt.csv" --game sa --ansi-code-page 1252 2>&1)
check "check in 1252: letters lost ($out)" grep -q ": error: letters the game shows as ? in column russian" <<<"$out"
"$tool" convert "$ru/gxt.csv" -o "$work/ru.csv" --from 1251 >/dev/null 2>&1
check "convert --from 1251" grep -qF $'MAIN,,GREET,Hello,\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82' <(iconv -f UTF-16LE -t UTF-8 "$work/ru.csv")
"$tool" convert "$ru/gxt.csv" -o "$work/ru2.csv" --from ansi --ansi-code-page 1251 >/dev/null 2>&1
check "convert --from ansi --ansi-code-page 1251" cmp -s "$work/ru.csv" "$work/ru2.csv"
status "an unknown code page" 2 "$tool" check "$ru/gxt.csv" --game sa --ansi-code-page 65001
status "convert --from an unknown code page" 2 "$tool" convert "$ru/gxt.csv" -o "$work/x.csv" --from 1200
finish
