#!/usr/bin/env bash
# glossmill catalogue: writes the catalogue of a game folder's GXT files, refuses to replace a
# file without --force (which keeps the replaced file as .bak, then .bak2, ...), and fails with
# one line and status 1 when there is nothing to read.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

# A key-block GXT file with the key abc and the text Hi.
gxt() { printf 'TKEY\x0c\x00\x00\x00\x00\x00\x00\x00abc\x00\x00\x00\x00\x00TDAT\x06\x00\x00\x00H\x00i\x00\x00\x00'; }
utf16() { printf '%b' "$1" | iconv -f ASCII -t UTF-16LE; }
expected="$work/expected.csv"
{ printf '\xff\xfe'; utf16 'sep=,\r\n'; printf '\xff\xfe'
  utf16 'Table,KeyHash,KeyName,american\r\nMAIN,0xA3830348,abc,Hi\r\n'; } >"$expected"

game="$work/game"
mkdir -p "$game/TEXT"
gxt >"$game/TEXT/american.gxt"
csv="$game/quarnby_mods/Glossmill/gxt.csv"

out=$("$tool" catalogue "$game" --game iii 2>&1); status=$?
check "first catalogue status ($out)" [ $status -eq 0 ]
check "catalogue bytes" cmp -s "$csv" "$expected"
check "report names files, languages and keys ($out)" \
    grep -q "read 1 GXT file from .*: 1 language (american), 1 key in 1 row" <<<"$out"

printf 'Table,KeyHash,KeyName,american\r\nMAIN,,abc,edited\r\n' >"$csv"  # an edited catalogue
out=$("$tool" catalogue "$game" --game iii 2>&1); status=$?
check "existing file refused ($out)" [ $status -eq 1 ]
check "one line naming the file" [ "$(wc -l <<<"$out")" -eq 1 ]
check "mentions --force" grep -q -- "--force" <<<"$out"
check "existing file kept" grep -q ",edited" "$csv"
out=$("$tool" catalogue "$game" --game iii --force 2>&1); status=$?
check "--force replaces ($out)" [ $status -eq 0 ]
check "replaced bytes" cmp -s "$csv" "$expected"
check "--force keeps the replaced file as .bak" grep -q ",edited" "$csv.bak"
check "and says so ($out)" grep -q "kept the replaced file as .*gxt.csv.bak" <<<"$out"
# The same catalogue again: nothing is written, no backup made.
out=$("$tool" catalogue "$game" --game iii --force 2>&1); status=$?
check "the same catalogue again ($out)" [ $status -eq 0 ]
check "makes no backup ($out)" [ ! -e "$csv.bak2" ]
check "and leaves the file as it was" cmp -s "$csv" "$expected"
printf 'MAIN,,NEW,edited again\r\n' >>"$csv"
out=$("$tool" catalogue "$game" --game iii --force 2>&1); status=$?
check "a second --force keeps the catalogue it replaces ($out)" [ $status -eq 0 ]
check "as .bak2 ($out)" grep -q "kept the replaced file as .*gxt.csv.bak2" <<<"$out"
check "the first backup stays" grep -q ",edited" "$csv.bak"
check "the .bak2 is the edited catalogue" grep -q ",edited again" "$csv.bak2"
check "the catalogue back in place" cmp -s "$csv" "$expected"

check "-o FILE" "$tool" catalogue "$game" --game vc -o "$work/other.csv" >/dev/null
check "-o bytes" cmp -s "$work/other.csv" "$expected"
# San Andreas tries text first, then TEXT.
check "sa finds TEXT second" "$tool" catalogue "$game" --game sa -o "$work/sa.csv" >/dev/null
check "sa bytes" cmp -s "$work/sa.csv" "$expected"

# A junk file beside a good one is reported and skipped.
printf 'junk' >"$game/TEXT/junk.gxt"
out=$("$tool" catalogue "$game" --game iii -o "$work/junk.csv" 2>&1); status=$?
check "junk skipped ($out)" [ $status -eq 0 ]
check "junk named" grep -q "skipped .*junk.gxt" <<<"$out"

# The font table: the option, else the game folder's settings file (a missing key: off), else on,
# as a first run writes it. A key-block file whose text is the stock font's code 0x9E (é).
letters="$work/letters"
mkdir -p "$letters/TEXT" "$letters/quarnby_mods/Glossmill"
printf 'TKEY\x0c\x00\x00\x00\x00\x00\x00\x00abc\x00\x00\x00\x00\x00TDAT\x04\x00\x00\x00\x9e\x00\x00\x00' \
    >"$letters/TEXT/american.gxt"
ini="$letters/quarnby_mods/Glossmill/glossmill.ini"
shown_as() { # settings file lines ("-": none), then catalogue options: prints letters or codes
    rm -f "$ini" "$work/letters.csv"
    [ "$1" = - ] || printf '[Settings]\n%b\n' "$1" >"$ini"
    local out
    out=$("$tool" catalogue "$letters" --game iii -o "$work/letters.csv" "${@:2}" 2>&1) ||
        { echo "status $? ($out)"; return; }
    case "$(iconv -f UTF-16LE -t UTF-8 "$work/letters.csv" | grep ',abc,')" in
    *,abc,$'\xc3\xa9'*) echo letters ;;
    *,abc,$'\xc2\x9e'*) echo codes ;;
    *) echo "unexpected text" ;;
    esac
}
while IFS='|' read -r settings options want; do
    # shellcheck disable=SC2086
    got=$(shown_as "$settings" $options)
    check "font table, settings '$settings', options '$options': $want, not $got" [ "$got" = "$want" ]
done <<'CASES'
-||letters
-|--font-table off|codes
FontTable=0||codes
FontTable=0|--font-table on|letters
FontTable=0|--font-table=on|letters
Enable=1||codes
FontTable=1||letters
FontTable=1|--font-table off|codes
CASES

empty="$work/empty"
mkdir -p "$empty"
out=$("$tool" catalogue "$empty" --game iii 2>&1); status=$?
check "no GXT file: status 1 ($out)" [ $status -eq 1 ]
check "no GXT file: one line" [ "$(wc -l <<<"$out")" -eq 1 ]
check "no GXT file: nothing created" [ ! -e "$empty/quarnby_mods" ]

mkdir -p "$empty/text"
printf 'junk' >"$empty/text/american.gxt"
out=$("$tool" catalogue "$empty" --game vc -o "$work/none.csv" 2>&1); status=$?
check "none recognised: status 1 ($out)" [ $status -eq 1 ]
check "none recognised: one line" [ "$(wc -l <<<"$out")" -eq 1 ]
check "none recognised: no file" [ ! -e "$work/none.csv" ]

"$tool" catalogue "$game" >/dev/null 2>&1; check "missing --game: status 2" [ $? -eq 2 ]
"$tool" catalogue "$game" --game gta5 >/dev/null 2>&1; check "unknown game: status 2" [ $? -eq 2 ]
"$tool" catalogue "$game" --game iii --font-table 1 >/dev/null 2>&1
check "font table neither on nor off: status 2" [ $? -eq 2 ]
"$tool" catalogue --game iii >/dev/null 2>&1; check "missing GAME_DIR: status 2" [ $? -eq 2 ]
"$tool" catalogue "$work/nowhere" --game iii >/dev/null 2>&1
check "missing folder: status 1" [ $? -eq 1 ]
finish
