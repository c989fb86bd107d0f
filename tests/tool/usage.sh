#!/usr/bin/env bash
# The tool answers --help and --version, and refuses an unknown command with status 2.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
# The overview: what the tool is for, each command in one line (its summary, as its own help
# gives it), the shared options, where the translators' guide is; the same on standard error
# when no command is given.
overview=$("$tool" --help)
check "--help: usage line" grep -q "^usage: glossmill COMMAND" <<<"$overview"
for command in catalogue check compile convert find names show; do
    summary=$("$tool" help "$command" | grep -m1 -vE '^(usage:| )')
    check "--help lists $command with its summary" grep -qF "  $command" <<<"$overview"
    check "--help: $command's summary begins as its help's (${summary:0:30})" \
        grep -qF -- "${summary:0:30}" <<<"$overview"
done
for phrase in "--game iii|vc|sa" "--language N|NAME" "--font-table on|off" "-o, --output FILE" \
    "--force" "translators-guide.txt beside glossmill.exe" "docs/translators.md"; do
    check "--help: $phrase" grep -qF -- "$phrase" <<<"$overview"
done
check "no arguments: the overview on standard error" \
    [ "$("$tool" 2>&1 >/dev/null)" == "$overview" ]
"$tool" --version | grep -Eq '^glossmill [0-9]+\.[0-9]+\.[0-9]+$' || { echo "FAIL --version"; fail=1; }
"$tool" no-such-command >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL unknown command status"; fail=1; }
"$tool" >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL no arguments status"; fail=1; }
finish
