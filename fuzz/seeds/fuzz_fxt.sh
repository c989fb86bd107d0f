#!/usr/bin/env bash
# Seeds for fuzz_fxt: the line shapes of the .fxt parser's test fixtures, written into $1.
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '; comment\r\n# comment\r\n// comment\r\nKEY text\r\nKEY2\ttab text\r\n  INDENT text\r\n' \
  > "$out/seed_crlf"
printf 'HOOKg  two spaces\nNAPITOKDI long key\nMISTR\n.\nEMPTY \t \nTRAIL text \t \n/K one slash' \
  > "$out/seed_lf"
printf '\xEF\xBB\xBFMARK text\nUTF ve\xc3\xadculo\nNUL a\0b\nCR a\rb\r\r\nFONT m\x98s \xafQu\x9e?\n' \
  > "$out/seed_bytes"
printf 'HEIGH Height: ~1~' > "$out/seed_one_line"
