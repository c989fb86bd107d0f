#!/usr/bin/env bash
# Fails when a product file includes a header from a folder above its own. The folders, from the
# bottom: encoding -> host -> sources | gxt (siblings: neither includes the other) -> text -> core
# -> builds | tools. A folder includes its own headers and those of folders below it.
# With --counts, prints how often each folder includes each other folder instead.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([encoding]=0 [host]=1 [sources]=2 [gxt]=2 [text]=3 [core]=4 [builds]=5 [tools]=5)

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
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*' 'tools/*' 2>/dev/null || find src tools -type f)

if ((counts)); then
  for pair in "${!pairs[@]}"; do echo "$pair ${pairs[$pair]}"; done | sort
  exit 0
fi
exit $bad
