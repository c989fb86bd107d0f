#!/usr/bin/env bash
# Seeds for the settings-file fuzzer: the files the plug-in writes and a few a user might leave.
set -eu
out="$1"
printf '; glossmill.ini - Glossmill configuration\r\n; Settings for custom GXT replacement\r\n[Settings]\r\nEnable=1\r\nGxtCsvPath=quarnby_mods\\Glossmill\\gxt.csv\r\nSACharEncoding=1\r\n' >"$out/seed-default.ini"
printf '[Settings]\nEnable=0\n' >"$out/seed-disabled.ini"
printf '[A]\r\nx=1\r\n# note\r\n[Settings]\r\nGxtCsvPath="quoted path.csv"\r\n' >"$out/seed-two-sections.ini"
{ printf '[Settings]\r\nGxtCsvPath='; head -c 700 /dev/zero | tr '\0' 'p'; printf '\r\n'; } >"$out/seed-long.ini"
