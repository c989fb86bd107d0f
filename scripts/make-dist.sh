#!/usr/bin/env bash
# Writes the release archive OUTDIR/glossmill-VERSION.zip from the built plug-ins and Windows tool
# below BUILD_ROOT (BUILD_ROOT/dist/*.asi, BUILD_ROOT/windows/glossmill.exe). Everything sits in a
# folder glossmill-VERSION/: the three plug-ins, glossmill.exe, README.txt for players, the
# translators' guide and the licence. README.txt and translators-guide.txt are README.md and
# docs/translators.md made plain text by scripts/markdown-to-text.awk; the version is the CMake
# project's.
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

# Windows line ends, so that Notepad shows the lines.
crlf() { sed 's/\r*$/\r/'; }
# A Markdown document as plain text (the one converter of both texts), marked as UTF-8 so that
# every Notepad reads its letters.
plain() {
    printf '\357\273\277'
    awk -v version="$version" -f "$root/scripts/markdown-to-text.awk" "$1"
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "${inputs[@]}" "$stage/$name/"
plain "$root/README.md" | crlf >"$stage/$name/README.txt"
plain "$root/docs/translators.md" | crlf >"$stage/$name/translators-guide.txt"
crlf <"$root/LICENSE" >"$stage/$name/LICENSE.txt"

mkdir -p "$outdir"
zipPath="$(realpath "$outdir")/$name.zip"
rm -f "$zipPath"
(cd "$stage" && zip -q -X -r "$zipPath" "$name")
echo "make-dist: wrote $outdir/$name.zip"
