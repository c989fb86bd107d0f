#!/usr/bin/env bash
# The tool answers --help and --version, and refuses an unknown command with status 2.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"
"$tool" --help | grep -q "usage:" || { echo "FAIL --help"; fail=1; }
"$tool" --version | grep -Eq '^glossmill [0-9]+\.[0-9]+\.[0-9]+$' || { echo "FAIL --version"; fail=1; }
"$tool" no-such-command >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL unknown command status"; fail=1; }
"$tool" >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL no arguments status"; fail=1; }
finish
