#!/usr/bin/env bash
# Runs the Windows tool (GLOSSMILL_EXE) under wine64 as the tool tests run the Linux one: every
# argument that is an absolute path is handed over as Windows writes it (Z:\tmp\game), and the
# CR LF line ends of the tool's text output come back as LF. Standard error comes out before
# standard output.
set -u
exe="${GLOSSMILL_EXE:?GLOSSMILL_EXE names glossmill.exe}"
source "$(dirname "$0")/../../windows/wine.sh" "$exe"
source "$(dirname "$0")/paths.sh"
args=()
for a in "$@"; do
    case "$a" in
        /*) args+=("$(windows_path "$a")") ;;
        *) args+=("$a") ;;
    esac
done
out=$(mktemp)
err=$(mktemp)
"$wine" "$exe" "${args[@]}" >"$out" 2>"$err"
status=$?
tr -d '\r' <"$err" >&2
tr -d '\r' <"$out"
rm -f "$out" "$err"
exit $status
