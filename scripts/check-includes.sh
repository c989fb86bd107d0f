#!/usr/bin/env bash
# Fails when a product file includes a header from a folder above its own. The folders, from the
# bottom: encoding -> platform -> game -> sources | gxt | standin (siblings: none includes another)
# -> text -> core -> builds | tools. A folder includes its own headers and those of folders below
# it. The stand-in game belongs to the 64-bit builds alone: of the product, only tools include it.
# With --counts, prints how often each folder includes each other folder instead.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([encoding]=0 [platform]=1 [game]=2 [sources]=3 [gxt]=3 [standin]=3 [text]=4 [core]=5
  [builds]=6 [tools]=6)

counts=0
[[ "${1:-}" == "--counts" ]] && counts=1
declare -A pairs=()
bad=0

while IFS= read -r file; do
  case "$file" in
    src/*) from=${file#src/}; from=${from%%/*} ;;
    tools/*) from=tools ;;
    *) continue ;;
  esac
  [[ -n "${rank[$from]:-}" ]] || { echo "unknown folder: $file"; bad=1; continue; }
  while IFS= read -r header; do
    to=${header%%/*}
    if [[ "$header" != */* ]]; then
      to=$from  # a header beside the file
    elif [[ -z "${rank[$to]:-}" ]]; then
      echo "$file: includes \"$header\", which is in no product folder"
      bad=1
      continue
    fi
    [[ "$to" == "$from" ]] && continue
    pairs["$from -> $to"]=$((${pairs["$from -> $to"]:-0} + 1))
    if ((rank[$to] >= rank[$from] && !counts)); then
      echo "$file: includes \"$header\" ($to is not below $from)"
      bad=1
    elif [[ "$to" == standin && "$from" != tools ]] && ((!counts)); then
      echo "$file: includes \"$header\" (the stand-in game is for tools only)"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*' 'tools/*' 2>/dev/null || find src tools -type f)

if ((counts)); then
  for pair in "${!pairs[@]}"; do echo "$pair ${pairs[$pair]}"; done | sort
  exit 0
fi
exit $bad
