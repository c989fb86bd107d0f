#!/usr/bin/env bash
# The release archive as players and translators download it: made by scripts/make-dist.sh from
# the built plug-ins and Windows tool, named after the version both tools report, holding exactly
# the three plug-ins, glossmill.exe, README.txt, the translators' guide and the licence.
#   tests/dist/archive.sh BUILD_ROOT NATIVE_TOOL
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "$1")"
tool="$2"
source "$root/tests/tool/support/common.sh"

version=$("$tool" --version | sed -n 's/^glossmill \([0-9][0-9.]*\)$/\1/p')
check "the tool reports a version" [ -n "$version" ]
bash "$root/scripts/make-dist.sh" "$build" "$work/out" >/dev/null || { echo "FAIL make-dist"; exit 1; }
zip="$work/out/glossmill-$version.zip"
check "archive named after the version ($(ls "$work/out"))" [ -f "$zip" ]
check "archive intact" unzip -tqq "$zip"
names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
d="glossmill-$version"
want="$d/ $d/LICENSE.txt $d/README.txt $d/glossmill-iii.asi $d/glossmill-sa.asi $d/glossmill-vc.asi $d/glossmill.exe $d/translators-guide.txt "
check "exactly these files: $names" [ "$names" == "$want" ]

unzip -q "$zip" -d "$work/x"
x="$work/x/$d"
for f in glossmill-iii.asi glossmill-vc.asi glossmill-sa.asi; do
    check "$f as built" cmp -s "$x/$f" "$build/dist/$f"
done
check "glossmill.exe as built" cmp -s "$x/glossmill.exe" "$build/windows/glossmill.exe"
check "licence" cmp -s <(tr -d '\r' <"$x/LICENSE.txt") "$root/LICENSE"
for f in README.txt translators-guide.txt LICENSE.txt; do
    check "$f has Windows line ends" [ "$(grep -c $'\r$' "$x/$f")" -eq "$(wc -l <"$x/$f")" ]
done
# The two texts are plain text for Notepad: no line over 80 characters, no Markdown markup.
for f in README.txt translators-guide.txt; do
    text=$(tr -d '\r' <"$x/$f" | sed '1s/^\xEF\xBB\xBF//')
    long=$(awk 'length > 80' <<<"$text" | head -1)
    check "$f: lines of at most 80 characters ($long)" [ -z "$long" ]
    markup=$(grep -nE '\*\*|\|---|^```|^#+ ' <<<"$text" | head -1)
    check "$f: no Markdown markup ($markup)" [ -z "$markup" ]
done
readme=$(tr -d '\r' <"$x/README.txt")
# Written for players: installing, checking, turning off and removing, and no hexadecimal number.
for phrase in "Glossmill (version $version)" "Copy the plug-in file for your game into the game folder" \
    "GTA San Andreas" "1.01, the Steam and Rockstar Launcher releases" "Definitive Editions" \
    'quarnby_mods\Glossmill\glossmill.log' "game release: 1.0 (100)" "Enable=0" \
    "Delete the plug-in file" "make test" "translators-guide.txt"; do
    check "README.txt: $phrase" grep -qF -- "$phrase" <<<"$readme"
done
hex=$(grep -oE '0x[0-9A-Fa-f]{4,}' <<<"$readme" | head -1)
check "README.txt: no hexadecimal number ($hex)" [ -z "$hex" ]
check "README.txt stays short" [ "$(wc -c <"$x/README.txt")" -lt 8192 ]
guide=$(tr -d '\r' <"$x/translators-guide.txt")
for phrase in "From the first run to a shipped translation" "The CSV file" "CLEO texts" \
    "glossmill show GAME_DIR" "glossmill catalogue GAME_DIR" "Check findings"; do
    check "translators' guide: $phrase" grep -qF -- "$phrase" <<<"$guide"
done

# The Windows tool in the archive reports the same version.
source "$root/tests/windows/wine.sh" "$build/windows/glossmill.exe"  # that build's prefix
exeVersion=$("$wine" "$x/glossmill.exe" --version | tr -d '\r')
check "glossmill.exe --version ($exeVersion)" [ "$exeVersion" == "glossmill $version" ]
finish
