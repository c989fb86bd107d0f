#!/usr/bin/env bash
# Seeds for fuzz_gxt: one small file of each GXT layout, written into the folder $1. (The real
# files of ../shared/realdata are added by fuzz/run.sh, read in place.)
set -euo pipefail
out="$1"
mkdir -p "$out"
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
# Key-block layout: keys abc and ZED with the UTF-16 texts "Hi" and "Bye".
{ printf 'TKEY'; le32 24; le32 0; printf 'abc\0\0\0\0\0'; le32 6; printf 'ZED\0\0\0\0\0'
  printf 'TDAT'; le32 14; printf 'H\0i\0\0\0B\0y\0e\0\0\0'; } > "$out/seed_key_block"
# Table layout: MAIN (block at its offset) and INTRO (block 8 bytes after, past its name).
main_block() { printf 'TKEY'; le32 12; le32 0; printf 'abc\0\0\0\0\0'; printf 'TDAT'; le32 6; printf 'H\0i\0\0\0'; }
{ printf 'TABL'; le32 24; printf 'MAIN\0\0\0\0'; le32 32; printf 'INTRO\0\0\0'; le32 66
  main_block; printf 'INTRO\0\0\0'; main_block; } > "$out/seed_table"
# Hashed-table layout (PC header 04 00 08 00): two keys by hash, code page 1252 texts.
{ printf '\x04\x00\x08\x00TABL'; le32 12; printf 'MAIN\0\0\0\0'; le32 24
  printf 'TKEY'; le32 16; le32 0; le32 0x0056529D; le32 3; le32 0x005EDBCF
  printf 'TDAT'; le32 9; printf 'Hi\0\x80uro\0'; } > "$out/seed_hashed_table"
# Table layout whose second entry's offset is 0x7FFFFFFF: the block 8 bytes past it lies past
# any 32-bit position.
{ printf 'TABL'; le32 24; printf 'MAIN\0\0\0\0'; le32 32; printf 'INTRO\0\0\0'; le32 0x7FFFFFFF
  main_block; } > "$out/seed_table_offset_limit"
