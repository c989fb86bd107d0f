#!/usr/bin/env bash
# A plug-in whose release table is wrong must fail its scenario: copies glossmill-sa.asi with one
# byte of release 1001's signature (the value 0x53EC8B55 stored after its address 0x401000)
# changed, and expects that release's first run to fail because nothing is installed.
set -uo pipefail
program="$1"
dist="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$dist"/glossmill-*.asi "$work/"
offsets=$(LC_ALL=C grep -obUaP '\x00\x10\x40\x00\x55\x8B\xEC\x53' "$work/glossmill-sa.asi" | cut -d: -f1)
if [ "$(wc -w <<<"$offsets")" -ne 1 ]; then
    echo "FAIL expected the signature once in glossmill-sa.asi, found at: ${offsets:-nowhere}"
    exit 1
fi
# The signature's first byte, 0x55, becomes 0x56.
printf '\x56' | dd of="$work/glossmill-sa.asi" bs=1 seek=$((offsets + 4)) conv=notrunc status=none
out=$(GLOSSMILL_DIST="$work" qemu-i386 "$program" \
    --gtest_filter=Release/Installs.FirstRun/sa_1001 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
    echo "FAIL the scenario passed with a broken signature"
    exit 1
fi
if ! grep -q "no jump into the plug-in at 0x6a0050" <<<"$out"; then
    echo "FAIL the scenario failed for another reason:"
    echo "$out"
    exit 1
fi
echo "ok: the broken copy fails the sa_1001 first run (nothing installed)"
