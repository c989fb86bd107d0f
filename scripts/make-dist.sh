#!/usr/bin/env bash
# Writes the release archive OUTDIR/glossmill-VERSION.zip from the built plug-ins and Windows tool
# below BUILD_ROOT (BUILD_ROOT/dist/*.asi, BUILD_ROOT/windows/glossmill.exe). Everything sits in a
# folder glossmill-VERSION/: the three plug-ins, glossmill.exe, README.txt for players, the
# translators' guide and the licence. The texts are sections of README.md, so that they say what
# the README says; the version is the CMake project's.
#   scripts/make-dist.sh BUILD_ROOT OUTDIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
outdir="$2"

version=$(sed -n 's/^project(glossmill VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "make-dist: no version in CMakeLists.txt" >&2; exit 1; }
name="glossmill-$version"
inputs=("$build/dist/glossmill-iii.asi" "$build/dist/glossmill-vc.asi"
        "$build/dist/glossmill-sa.asi" "$build/windows/glossmill.exe")
for f in "${inputs[@]}"; do
    [ -f "$f" ] || { echo "make-dist: $f is missing (run make first)" >&2; exit 1; }
done

# The lines of README.md from the heading `$1` (exactly, with its #s) up to the next heading of
# the same or a higher level.
section() {
    awk -v want="$1" '
        function level(line) { match(line, /^#+/); return RLENGTH }
        $0 == want { on = 1; depth = level($0); print; next }
        on && /^#+ / && level($0) <= depth { exit }
        on { print }
    ' "$root/README.md"
}
# The README's opening paragraphs: the lines after its title, up to the first heading.
intro() { awk 'NR > 1 && /^#/ { exit } NR > 1 { print }' "$root/README.md"; }
# Windows line ends, so that Notepad shows the lines.
crlf() { sed 's/\r*$/\r/'; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "${inputs[@]}" "$stage/$name/"
{
    echo "Glossmill $version"
    echo
    intro
    section "## For players: installing"
    section "### The settings file"
    echo "The translators' guide (translators-guide.txt) tells how to edit the texts."
} | crlf >"$stage/$name/README.txt"
{
    echo "Glossmill $version - translators' guide"
    echo
    section "## For translators and modders: editing texts"
    section '## The `glossmill` command-line tool'
} | crlf >"$stage/$name/translators-guide.txt"
crlf <"$root/LICENSE" >"$stage/$name/LICENSE.txt"

mkdir -p "$outdir"
zipPath="$(realpath "$outdir")/$name.zip"
rm -f "$zipPath"
(cd "$stage" && zip -q -X -r "$zipPath" "$name")
echo "make-dist: wrote $outdir/$name.zip"
