#!/usr/bin/env bash
# Seeds for fuzz_csv: the shapes of the CSV reader's test fixtures, written into the folder $1.
set -euo pipefail
out="$1"
mkdir -p "$out"
utf16() { printf '\xFF\xFE'; printf "$1" | iconv -f UTF-8 -t UTF-16LE; }
header='Table,KeyHash,KeyName,american,english,french,german,italian,spanish'
row1='MAIN,0x0056529D,FEP_STA,Start,Start game,D\xc3\xa9marrer,Starten,Inizia,Empezar'
row2='"MAIN","0x12345678","","Quote ""here""","a, b",,\xc3\xbc,  spaced  ,\xc2\xbfQu\xc3\xa9?'
row3='AMMU,0x00000001,AMMU_1,Buy,Buy it,Acheter,Kaufen,Compra,Comprar'
# The key catalogue's own form: two marks, the separator line, CR LF.
utf16 "sep=,\r\n\xef\xbb\xbf$header\r\n$row1\r\n$row2\r\n$row3\r\n" > "$out/seed_catalogue"
# UTF-8 with and without its mark, LF line ends, no final line end.
{ printf '\xEF\xBB\xBF'; printf "$header\n$row1\n$row3"; } > "$out/seed_utf8_mark"
printf "$header\n$row2\n\n$row1\n" > "$out/seed_utf8_lf"
# The separator line as spreadsheet programs write it back.
utf16 "\"sep=,\",,,,,,,,\r\n$header\r\n$row1\r\n" > "$out/seed_quoted_sep"
printf 'sep=;\nTable,KeyHash,KeyName,english\nMAIN,0x1,K,"a;b"\n' > "$out/seed_sep_other"
# Quoting cases, short rows, a quoted line feed, a header without language column.
printf 'T,H,N,american,french\nMAIN,0x1,A,"open,quote\nrest",x\nmain,0x2,B,a""b,"c""d"\n,,,,\nMAIN\n' \
  > "$out/seed_quoting"
printf 'Table,KeyHash,KeyName\nMAIN,0x1\nMAIN\n' > "$out/seed_no_language"
# Invalid UTF-8 and a big-endian mark.
printf 'T,H,N,american\nMAIN,0x1,K\xc3,t\xed\xa0\x80x\xf4\x90\x80\x80\xe2\x82\n' > "$out/seed_invalid"
{ printf '\xFE\xFF'; printf 'T,H,N,american\nMAIN,0x1,K,t\n' | iconv -f UTF-8 -t UTF-16BE; } \
  > "$out/seed_big_endian"
# UTF-8 without a mark with stray bytes from code page 1252, before and after its first letter.
printf 'T,H,N,american\nMAIN,0x1,A,caf\xe9\nMAIN,0x2,B,D\xc3\xa9marrer \xe0 \xe2\x82x\n' > "$out/seed_stray_bytes"
