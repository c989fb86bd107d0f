#!/usr/bin/env bash
# glossmill compile: one language of a CSV file as a GXT file of the game's layout, written whole
# or not at all; a catalogue of the compiled file compiles to the same bytes again.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

# GTA III: keys sorted for the game's search (A before B), texts in that order, other tables out.
printf 'sep=,\nTable,KeyHash,KeyName,american,french\nMAIN,,B,Bee,Abeille\nMAIN,,A,Hi,Salut\nM1,,K,x,y\n' \
    >"$work/iii.csv"
printf 'TKEY\x18\x00\x00\x00\x00\x00\x00\x00A\x00\x00\x00\x00\x00\x00\x00\x06\x00\x00\x00B\x00\x00\x00\x00\x00\x00\x00TDAT\x0e\x00\x00\x00H\x00i\x00\x00\x00B\x00e\x00e\x00\x00\x00' \
    >"$work/iii.expected"
out=$("$tool" compile "$work/iii.csv" --game iii --language american -o "$work/iii.gxt" 2>&1)
check "iii status ($out)" [ $? -eq 0 ]
check "iii bytes" cmp -s "$work/iii.gxt" "$work/iii.expected"
check "iii reports the table left out ($out)" grep -q "warning: table M1 left out" <<<"$out"
check "iii reports what it wrote ($out)" grep -q "wrote .*iii.gxt: column american, 1 table, 2 keys" <<<"$out"
check "no temporary file left" [ ! -e "$work/iii.gxt.partial" ]

# The language's own column, else the column the game reads in that language, said on stderr.
"$tool" compile "$work/iii.csv" --game iii --language french -o "$work/fr.gxt" >/dev/null 2>&1
check "french column" grep -q "530061006c0075007400" <<<"$(hex "$work/fr.gxt")"
out=$("$tool" compile "$work/iii.csv" --game iii --language german -o "$work/de.gxt" 2>&1)
check "german falls back ($out)" grep -q "has no column german: the texts come from column american" <<<"$out"
check "german holds the american texts" cmp -s "$work/de.gxt" "$work/iii.expected"

# An empty cell takes its row's american text, as in the game; EmptyTextFallback=0 in the settings
# file beside the CSV file leaves it empty.
mkdir -p "$work/empty"
printf 'Table,KeyHash,KeyName,american,french\nMAIN,,A,Hi,\n' >"$work/empty/gxt.csv"
"$tool" compile "$work/empty/gxt.csv" --game iii --language french -o "$work/empty.gxt" >/dev/null 2>&1
check "an empty cell filled from american" grep -q "^.*54444154.*480069000000" <<<"$(hex "$work/empty.gxt")"
printf '[Settings]\nEmptyTextFallback=0\n' >"$work/empty/glossmill.ini"
"$tool" compile "$work/empty/gxt.csv" --game iii --language french -o "$work/empty0.gxt" >/dev/null 2>&1
check "EmptyTextFallback=0 leaves it empty" grep -q "5444415402000000" <<<"$(hex "$work/empty0.gxt")"

# Vice City: compile, make the catalogue of the compiled file, compile that: the same bytes.
printf 'Table,KeyHash,KeyName,american\nMAIN,,ZED,"last, quoted"\nMAIN,,A1,first\nBCESAR2,,B2,two\nAMBULAE,,A3,three\n' \
    >"$work/vc.csv"
game="$work/vcgame"
mkdir -p "$game/TEXT"
check "vc compiles" quiet "$tool" compile "$work/vc.csv" --game vc --language american \
    -o "$game/TEXT/american.gxt"
check "vc catalogue of the compiled file" quiet "$tool" catalogue "$game" --game vc -o "$work/vc2.csv"
check "vc compiles again" quiet "$tool" compile "$work/vc2.csv" --game vc --language american \
    -o "$work/vc2.gxt"
check "vc same bytes" cmp -s "$game/TEXT/american.gxt" "$work/vc2.gxt"
check "vc tables MAIN, AMBULAE, BCESAR2" grep -q "MAIN.*AMBULAE.*BCESAR2" \
    <(tr -d '\0' <"$work/vc2.gxt" | head -c 64)

# San Andreas: key hashes of names and hash texts; code page 1252, UTF-8 by option or by the
# settings file beside the CSV file.
mkdir -p "$work/sa"
printf 'Table,KeyHash,KeyName,american\nMAIN,0x0056529D,,caf\xc3\xa9\nMAIN,,FEC_MSL,x\n' \
    >"$work/sa/gxt.csv"
check "sa 1252" quiet "$tool" compile "$work/sa/gxt.csv" --game sa --language american \
    --font-table off -o "$work/sa.gxt"
check "sa hashes, sorted" grep -q "9d525600.*cfdb5e00" <<<"$(hex "$work/sa.gxt")"
check "sa text in code page 1252" grep -q "636166e900" <<<"$(hex "$work/sa.gxt")"
# No settings file: letters through the font table, as after a first run (é is 0x9E).
check "sa table" quiet "$tool" compile "$work/sa/gxt.csv" --game sa --language american \
    -o "$work/sat.gxt"
check "sa text in font codes" grep -q "6361669e00" <<<"$(hex "$work/sat.gxt")"
check "sa utf-8" quiet "$tool" compile "$work/sa/gxt.csv" --game sa --language american \
    --encoding utf-8 -o "$work/sa8.gxt"
check "sa text in UTF-8" grep -q "636166c3a900" <<<"$(hex "$work/sa8.gxt")"
printf '[Settings]\nSACharEncoding=2\n' >"$work/sa/glossmill.ini"
check "sa settings beside" quiet "$tool" compile "$work/sa/gxt.csv" --game sa --language american \
    -o "$work/sa8b.gxt"
check "sa settings give UTF-8" cmp -s "$work/sa8.gxt" "$work/sa8b.gxt"

# The font table: the option, else the settings file beside the CSV file (a missing key: off),
# else on, as a first run writes it. Vice City's "Qué ¡°": codes 9E 5E 5F with the table, the
# letters' own units without it.
mkdir -p "$work/ft"
printf 'Table,KeyHash,KeyName,american\nMAIN,,E,Qu\xc3\xa9 \xc2\xa1\xc2\xb0\n' >"$work/ft/gxt.csv"
table_of() { # settings file lines ("-": none), then compile options: prints on, off or what failed
    rm -f "$work/ft/glossmill.ini" "$work/ft.gxt"
    [ "$1" = - ] || printf '[Settings]\n%b\n' "$1" >"$work/ft/glossmill.ini"
    local out
    out=$("$tool" compile "$work/ft/gxt.csv" --game vc --language american -o "$work/ft.gxt" --force \
        "${@:2}" 2>&1) || { echo "status $? ($out)"; return; }
    case "$(hex "$work/ft.gxt")" in
    *510075009e0020005e005f00*) echo on ;;
    *51007500e9002000a100b000*) echo off ;;
    *) echo "unexpected texts" ;;
    esac
}
while IFS='|' read -r ini options want; do
    # shellcheck disable=SC2086
    got=$(table_of "$ini" $options)
    check "font table, settings '$ini', options '$options': $want, not $got" [ "$got" = "$want" ]
done <<'CASES'
-||on
-|--font-table off|off
-|--font-table=off|off
FontTable=0||off
FontTable=0|--font-table on|on
FontTable=0|--font-table=on|on
SACharEncoding=1||off
FontTable=1||on
FontTable=1|--font-table off|off
CASES
rm -f "$work/ft/glossmill.ini"
out=$("$tool" compile "$work/ft/gxt.csv" --game vc --language american -o "$work/ft.gxt" --force 2>&1)
check "says the letters became the stock font's codes ($out)" \
    grep -q "1 key (letters as the stock font's codes)" <<<"$out"

# A map file the settings name, beside the CSV file: its codes, also with --font-table on; its
# broken lines named and skipped. One that cannot be read fails, unless the table is off.
printf '; my font\n0x80 = \xc3\xa9\n0x81 = two letters\n' >"$work/ft/my.txt"
printf '[Settings]\nFontTable=my.txt\n' >"$work/ft/glossmill.ini"
for options in "" "--font-table on"; do
    rm -f "$work/ft.gxt"
    # shellcheck disable=SC2086
    out=$("$tool" compile "$work/ft/gxt.csv" --game vc --language american -o "$work/ft.gxt" --force \
        $options 2>&1)
    check "map file '$options' status ($out)" [ $? -eq 0 ]
    check "map file '$options': é at 0x80" grep -q "510075008000" <<<"$(hex "$work/ft.gxt")"
    check "map file '$options': broken line named ($out)" \
        grep -q "my.txt line 3: .*(skipped)" <<<"$out"
    check "map file '$options': said ($out)" grep -q "(letters as the codes of .*my.txt)" <<<"$out"
done
printf '[Settings]\nFontTable=gone.txt\n' >"$work/ft/glossmill.ini"
for options in "" "--font-table on"; do
    rm -f "$work/ft.gxt"
    # shellcheck disable=SC2086
    out=$("$tool" compile "$work/ft/gxt.csv" --game vc --language american -o "$work/ft.gxt" --force \
        $options 2>&1)
    check "unreadable map file '$options' status ($out)" [ $? -eq 1 ]
    check "unreadable map file '$options' one line" [ "$(wc -l <<<"$out")" -eq 1 ]
    check "unreadable map file '$options' named ($out)" \
        grep -q "cannot read the map file .*gone.txt" <<<"$out"
    check "unreadable map file '$options': nothing written" [ ! -e "$work/ft.gxt" ]
done
check "unreadable map file, table off" quiet "$tool" compile "$work/ft/gxt.csv" --game vc \
    --language american -o "$work/ft.gxt" --force --font-table off
# San Andreas: ¡ is 0x5E, ° 0x7C; with UTF-8 texts no table applies (those fonts draw Unicode).
rm "$work/ft/glossmill.ini"
check "sa font table" quiet "$tool" compile "$work/ft/gxt.csv" --game sa --language american \
    --font-table on -o "$work/ft.gxt" --force
check "sa codes" grep -q "51759e205e7c00" <<<"$(hex "$work/ft.gxt")"
out=$("$tool" compile "$work/ft/gxt.csv" --game sa --language american --font-table on \
    --encoding utf-8 -o "$work/ft.gxt" --force 2>&1)
check "sa utf-8 untouched" grep -q "5175c3a920c2a1c2b000" <<<"$(hex "$work/ft.gxt")"
check "sa utf-8 says so ($out)" grep -q "(texts as written)" <<<"$out"

# Real GXT files (read in place, copied only into the temporary folder): the catalogue in letters,
# compiled with the table on, gives the game the file's texts again. Both sides are compared as
# catalogues of font codes, row by row. The one class of change: a code outside the table whose
# character is one of the table's letters (code page 1252 letters in mod files) comes back as the
# stock font's code for it, exactly what typing the file's texts back through their letters
# (convert on, then off) gives; the rows changed so are counted per file.
realdata="${GLOSSMILL_REALDATA:-$(cd "$(dirname "$0")/../../.." && pwd)/shared/realdata}/gxt"
rows() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r' | tail -n +3 | LC_ALL=C sort; }
# One command of the round trip; a failure names the command, its status and what it printed.
step() {
    "$@" >"$r/step.out" 2>&1 && return 0
    local status=$?
    echo "FAIL real $name: status $status from $*: $(tr '\n' ' ' <"$r/step.out" | head -c 600)"
    return 1
}
if [ -d "$realdata" ]; then
    files=0
    real=("$realdata"/III/*.gxt "$realdata"/VC/*.gxt "$realdata"/SA/*.gxt)
    # The Windows tool shares every conversion with the Linux one: one file per game shows its
    # paths and files serve the same road.
    [ -z "${GLOSSMILL_WINDOWS_PATHS:-}" ] || real=("$realdata"/III/adayinlc_american.gxt
        "$realdata"/VC/vcupdatedscm_spanish_outdated.gxt "$realdata"/SA/vhud_spanish.gxt)
    for file in "${real[@]}"; do
        folder=$(basename "$(dirname "$file")")
        g=$(tr 'A-Z' 'a-z' <<<"$folder")
        name="$folder/$(basename "$file")"
        r="$work/real"
        rm -rf "$r"
        mkdir -p "$r/game/TEXT" "$r/back/TEXT"
        cp "$file" "$r/game/TEXT/american.gxt"
        step "$tool" catalogue "$r/game" --game "$g" --font-table on -o "$r/letters.csv" &&
            step "$tool" compile "$r/letters.csv" --game "$g" --language american --font-table on \
                -o "$r/back/TEXT/american.gxt" &&
            step "$tool" catalogue "$r/back" --game "$g" --font-table off -o "$r/back.csv" &&
            step "$tool" catalogue "$r/game" --game "$g" --font-table off -o "$r/codes.csv" &&
            step "$tool" convert "$r/codes.csv" --font-table on --game "$g" -o "$r/typed.csv" &&
            step "$tool" convert "$r/typed.csv" --font-table off --game "$g" -o "$r/expected.csv" ||
            { fail=1; continue; }
        rows "$r/back.csv" >"$r/back.rows"
        rows "$r/expected.csv" >"$r/expected.rows"
        rows "$r/codes.csv" >"$r/codes.rows"
        # The game's plain forms: a code without a stock letter that the catalogue shows as « or »
        # (0xBB in a Russian font) reaches the game as ", where typing back keeps it; the rows are
        # compared with both quote marks taken out, and counted.
        plain() { sed 's/«//g; s/»//g; s/"//g' "$1"; }
        check "real $name: compiled texts as the file's" cmp -s <(plain "$r/back.rows") <(plain "$r/expected.rows")
        plained=$(LC_ALL=C comm -13 "$r/expected.rows" "$r/back.rows" | wc -l)
        check "real $name: every key" [ "$(wc -l <"$r/back.rows")" -eq "$(wc -l <"$r/codes.rows")" ]
        changed=$(LC_ALL=C comm -13 "$r/codes.rows" "$r/back.rows" | wc -l)
        echo "real $name: $(wc -l <"$r/back.rows") rows, $changed changed to the stock font's codes, $plained of them to plain forms"
        files=$((files + 1))
    done
    check "real files read ($files)" [ "$files" -ge 3 ]
else
    echo "skipped the real GXT files: $realdata is not there"
fi

# Failures: one line, status 1, nothing written.
out=$("$tool" compile "$work/none.csv" --game iii --language american -o "$work/none.gxt" 2>&1)
check "missing CSV status ($out)" [ $? -eq 1 ]
check "missing CSV one line" [ "$(wc -l <<<"$out")" -eq 1 ]
check "missing CSV nothing written" [ ! -e "$work/none.gxt" ]
out=$("$tool" compile "$work/iii.csv" --game iii --language american -o "$work/no/dir/x.gxt" 2>&1)
check "unwritable status ($out)" [ $? -eq 1 ]
check "unwritable names the file" grep -q "cannot write .*x.gxt" <<<"$out"
cp "$work/iii.csv" "$work/same.csv"
out=$("$tool" compile "$work/same.csv" --game iii --language american -o "$work/same.csv" 2>&1)
check "CSV as output status ($out)" [ $? -eq 1 ]
check "CSV as output kept" cmp -s "$work/same.csv" "$work/iii.csv"
printf 'Table,KeyHash,KeyName\nMAIN,,A\n' >"$work/nolang.csv"
out=$("$tool" compile "$work/nolang.csv" --game iii --language american -o "$work/nl.gxt" 2>&1)
check "no language column status ($out)" [ $? -eq 1 ]
check "no language column nothing written" [ ! -e "$work/nl.gxt" ]

for args in "--game iii --language american" "--game iii -o x.gxt" \
    "--game xx --language american -o x.gxt" "--game iii -o x.gxt --language" \
    "--game sa --language american -o x.gxt --encoding 932" \
    "--game iii --language american -o x.gxt --bogus" \
    "--game iii --language american -o x.gxt --font-table yes" \
    "--game iii --language american -o x.gxt --font-table=1" \
    "--game iii --language american -o x.gxt --font-table"; do
    # shellcheck disable=SC2086
    "$tool" compile "$work/iii.csv" $args >/dev/null 2>&1
    check "usage status for: $args" [ $? -eq 2 ]
done
finish
