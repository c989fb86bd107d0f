#!/usr/bin/env bash
# glossmill names and catalogue --names: San Andreas key names found among noise in a game's own
# files (executable, scripts, CLEO scripts) and in list files, matched to the keys of its GXT
# files; a key that two names give gets neither; names filled into a CSV file change nothing else.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
utf8() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r'; }

# The game's keys: a San Andreas GXT file compiled from names. JM5RSY8 and UH5ZCTR give the
# same key hash (0x146A2DB1); NOTFOUND's key is named in no file.
game="$work/game"
mkdir -p "$game/text" "$game/data/script" "$game/CLEO/sub"
printf 'Table,KeyHash,KeyName,american\nMAIN,,FEP_STA,Start\nMAIN,,FEC_MSL,Mouse\nMAIN,,HELP1,Help\nMAIN,,A,One\nMAIN,,JM5RSY8,Shared\nMAIN,,NOTFOUND,x\nMAIN,,CLEO_T,Cleo\nAMBULAE,,AMB_01,Mission\n' \
    >"$work/keys.csv"
check "game's GXT file" quiet "$tool" compile "$work/keys.csv" --game sa --language american \
    -o "$game/text/american.gxt"

# Names among noise: NUL-terminated strings in the executable, 8-byte fields in the scripts, a
# string of its length (type 0x0E) in a CLEO script.
printf 'MZ\x90\x00\x03FEP_STA\x00\x00xyzABC\x01XFEC_MSLONG\x00JM5RSY8\x00A\x00' >"$game/gta_sa.exe"
printf '\x03\x00\x09HELP1\x00\x00\x00\x09UH5ZCTR\x00' >"$game/data/script/main.scm"
printf '\xa4\x03\x09AMB_01\x00\x00\xdf\x0a\x0e\x06CLEO_TA\x04' >"$game/CLEO/sub/mission.cs"
printf 'FEC_MSL\x00' >"$game/CLEO/readme.txt"  # not a script: not read

out=$("$tool" names "$game" -o "$work/names.txt" 2>&1)
check "names status ($out)" [ $? -eq 0 ]
check "names found" diff <(printf 'A\nAMB_01\nCLEO_T\nFEP_STA\nHELP1\n') "$work/names.txt"
check "shared key reported ($out)" grep -q "1 key left unnamed: two different names give it" <<<"$out"
check "counts reported ($out)" grep -q "read 3 files: 5 of the game's 8 keys named" <<<"$out"

# A list file adds FEC_MSL; a line that is no name is reported.
printf 'fec_msl\r\n0x0056529D\n\nNOTAKEY\n' >"$work/list.txt"
out=$("$tool" names "$game" --names "$work/list.txt" -o "$work/names2.txt" 2>&1)
check "list status ($out)" [ $? -eq 0 ]
check "list names" diff <(printf 'A\nAMB_01\nCLEO_T\nFEP_STA\nHELP1\nfec_msl\n') "$work/names2.txt"
check "bad list line reported ($out)" grep -q "list.txt:2: warning: not a key name" <<<"$out"

# Lists alone, without a game folder: every name they hold, sorted.
printf 'LAW1_1\nFEP_STA\n' >"$work/more.txt"
out=$("$tool" names --names "$work/list.txt" --names "$work/more.txt" -o "$work/listed.txt" 2>&1)
check "lists alone: status ($out)" [ $? -eq 0 ]
check "lists alone: their names" diff <(printf 'FEP_STA\nLAW1_1\nNOTAKEY\nfec_msl\n') "$work/listed.txt"
check "lists alone: counted ($out)" grep -q "read 2 files: 4 names" <<<"$out"

# catalogue --names GAME_DIR names the rows; --names FILE too.
check "catalogue without names" quiet "$tool" catalogue "$game" --game sa -o "$work/plain.csv"
out=$("$tool" catalogue "$game" --game sa --names "$game" -o "$work/named.csv" 2>&1)
check "catalogue --names status ($out)" [ $? -eq 0 ]
check "catalogue --names report ($out)" grep -q "5 rows named from 3 files (1 key that two" <<<"$out"
check "catalogue FEP_STA named" grep -q "^MAIN,0x0056529D,FEP_STA,Start$" <(utf8 "$work/named.csv")
check "catalogue mission key named" grep -q "^AMBULAE,0x[0-9A-F]*,AMB_01,Mission$" \
    <(utf8 "$work/named.csv")
check "catalogue shared key unnamed" grep -q "^MAIN,0x146A2DB1,,Shared$" <(utf8 "$work/named.csv")
check "catalogue list" quiet "$tool" catalogue "$game" --game sa --names "$work/list.txt" \
    -o "$work/listed.csv"
check "catalogue FEC_MSL named" grep -q "^MAIN,0x005EDBCF,fec_msl,Mouse$" <(utf8 "$work/listed.csv")
out=$("$tool" catalogue "$game" --game vc --names "$game" -o "$work/x.csv" 2>&1)
check "catalogue --names needs sa ($out)" [ $? -eq 2 ]

# --into: the catalogue without names gets the rows of the one written with them (whose rows are
# sorted by their names, where --into moves nothing).
out=$("$tool" names "$game" --into "$work/plain.csv" -o "$work/filled.csv" 2>&1)
check "into status ($out)" [ $? -eq 0 ]
check "into same rows as catalogue --names" \
    diff <(utf8 "$work/filled.csv" | sort) <(utf8 "$work/named.csv" | sort)
check "into moves no row" diff <(utf8 "$work/filled.csv" | cut -d, -f1,2) \
    <(utf8 "$work/plain.csv" | cut -d, -f1,2)
check "into report ($out)" grep -q "filled 5 KeyName cells; 3 key hashes still without a name" \
    <<<"$out"
# A UTF-8 file with its own quoting and line ends: only the empty KeyName cells change.
printf 'sep=,\nTable,KeyHash,KeyName,american\r\nMAIN,"0x0056529D",,"a, ""b"""\r\nMAIN,0x005EDBCF,MINE,x\nMAIN,0x146A2DB1,,y' \
    >"$work/edited.csv"
printf 'sep=,\nTable,KeyHash,KeyName,american\r\nMAIN,"0x0056529D",FEP_STA,"a, ""b"""\r\nMAIN,0x005EDBCF,MINE,x\nMAIN,0x146A2DB1,,y' \
    >"$work/edited.expected"
check "into UTF-8" quiet "$tool" names "$game" --into "$work/edited.csv" -o "$work/edited.out"
check "into UTF-8 bytes" cmp -s "$work/edited.out" "$work/edited.expected"
check "into a list alone" quiet "$tool" names --names "$work/list.txt" --into "$work/plain.csv" \
    -o "$work/listed2.csv"
check "into a list alone gives the list's names" \
    diff <(utf8 "$work/listed2.csv" | sort) <(utf8 "$work/listed.csv" | sort)

# Failures and usage.
out=$("$tool" names "$work/nowhere" -o "$work/n.txt" 2>&1)
check "no game status ($out)" [ $? -eq 1 ]
check "no game one line" [ "$(wc -l <<<"$out")" -eq 1 ]
check "no game nothing written" [ ! -e "$work/n.txt" ]
mkdir -p "$work/bare/text"
cp "$game/text/american.gxt" "$work/bare/text/"
out=$("$tool" names "$work/bare" -o "$work/n.txt" 2>&1)
check "no game files status ($out)" [ $? -eq 1 ]
check "no game files named ($out)" grep -q "gta_sa.exe" <<<"$out"
quiet "$tool" names "$game"; check "no -o: status 2" [ $? -eq 2 ]
quiet "$tool" names -o "$work/n.txt"; check "no source: status 2" [ $? -eq 2 ]
quiet "$tool" names "$game" -o "$work/n.txt" --bogus; check "unknown option: status 2" [ $? -eq 2 ]
finish
