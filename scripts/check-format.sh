#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format makes of it
# (the project's .clang-format at the root), and names each such file. The files are checked in
# parallel, a batch per clang-format run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files git tracks (those deleted from the working tree but not yet from git left out).
list() {
  if git ls-files >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' | while IFS= read -r -d '' f; do [[ -e "$f" ]] && printf '%s\0' "$f"; done
  else
    find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
status=0
report=$(list | xargs -0 -r -P "$(nproc)" -n 16 clang-format --style=file --dry-run --Werror 2>&1) || status=$?
bad=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
for f in $bad; do echo "not formatted: $f (run: clang-format -i $f)"; done
if ((status != 0)) && [[ -z "$bad" ]]; then
  echo "$report"  # clang-format itself failed
fi
exit $((status != 0))
