#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds. Its corpus is seeded by fuzz/seeds/<target>.sh
# (which writes small fixtures into the folder it is given) and, when present, by the real files
# of ../shared/realdata, read in place and never copied.
set -euo pipefail
target="$1"
seconds="${2:-10}"
name=$(basename "$target")
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$target" ] || { echo "missing $target"; exit 1; }
corpus="$(dirname "$target")/corpus/$name"
mkdir -p "$corpus"
seeds=()
if [ -f "$here/seeds/$name.sh" ]; then bash "$here/seeds/$name.sh" "$corpus"; fi
realdata="$here/../../shared/realdata"
case "$name" in
  fuzz_gxt*) [ -d "$realdata/gxt" ] && seeds+=("$realdata/gxt/III" "$realdata/gxt/VC" "$realdata/gxt/SA") ;;
  fuzz_fxt*) [ -d "$realdata/fxt" ] && seeds+=("$realdata/fxt") ;;
esac
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
