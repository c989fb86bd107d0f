#!/usr/bin/env bash
# Every command that writes a file, against every way its output could lose a file: the output is
# an input (as given, in another letter case, through a link), a file of another kind, or a file
# of its own kind (refused without --force; with it kept as NAME.bak, NAME.bak2, ..., unless the
# new bytes are the same). After each
# run the exit status, the message and the bytes of every file are checked.
set -u
tool="$1"
source "$(dirname "$0")/support/common.sh"

# The inputs every command reads, made once and copied into a fresh root for each case.
seed="$work/seed"
mkdir -p "$seed/game/TEXT" "$seed/sa/text"
printf 'Table\tKeyHash\tKeyName\tamerican\r\nMAIN\t\tHELLO\tHi, you\r\nMAIN\t\tBYE\tBye\r\n' \
    >"$seed/texts.csv"
quiet "$tool" compile "$seed/texts.csv" --game vc --language american -o "$seed/game/TEXT/american.gxt"
quiet "$tool" compile "$seed/texts.csv" --game sa --language american -o "$seed/sa/text/american.gxt"
printf 'HELLO\nBYE\n' >"$seed/names.txt"
printf 'MZ\0HELLO\0BYE\0' >"$seed/sa/gta_sa.exe"
[ -s "$seed/game/TEXT/american.gxt" ] && [ -s "$seed/sa/text/american.gxt" ] ||
    { echo "FAIL the fixture's GXT files were not compiled"; exit 1; }

# Per command: its arguments (OUT stands for the output, @ for the root), the input that the
# first three cases name as output and its case variant, a file of the command's own kind, and
# one of another kind.
csv_own=$'Table,KeyHash,KeyName,american\r\nMAIN,,OLD,my work\r\n'
notes=$'my notes, not to be lost\n'
commands=(
    "catalogue|catalogue @/game --game vc -o OUT|@/game/TEXT/american.gxt|@/game/text/AMERICAN.GXT|csv|notes"
    "convert|convert @/texts.csv -o OUT|@/texts.csv|@/TEXTS.CSV|csv|notes"
    "compile|compile @/texts.csv --game vc --language american -o OUT|@/texts.csv|@/Texts.Csv|gxt|notes"
    "names|names @/sa --names @/names.txt -o OUT|@/names.txt|@/NAMES.txt|list|csv"
    "names --into|names --names @/names.txt --into @/texts.csv -o OUT|@/texts.csv|@/texts.CSV|csv|notes"
)

# A file of a kind, written to $1.
make_kind() {
    case "$2" in
    csv) printf '%s' "$csv_own" >"$1" ;;
    notes) printf '%s' "$notes" >"$1" ;;
    list) printf 'OLDNAME\n' >"$1" ;;
    # A GXT file that is not the one compile writes (one byte more at its end).
    gxt) { cat "$seed/game/TEXT/american.gxt"; printf '\0'; } >"$1" ;;
    esac
}
# Every file below the root (links as links) with a digest of its bytes, one a line.
snapshot() {
    (cd "$1" && find . \( -type f -o -type l \) -print | LC_ALL=C sort | while read -r f; do
        if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; else echo "$f $(md5sum <"$f" | cut -c1-32)"; fi
    done)
}
digest() { md5sum <"$1" | cut -c1-32; }
# Runs the command with OUT and R filled in: sets $status and $out (standard output and error).
run() {
    local args=${1//@/$root}
    args=${args//OUT/$2}
    # shellcheck disable=SC2086
    out=$("$tool" $args "${@:3}" 2>&1)
    status=$?
}
# Checks that nothing below the root changed.
unchanged() {
    local after
    after=$(snapshot "$root")
    [ "$after" == "$before" ] || { echo "FAIL $1: files changed:"; diff <(echo "$before") <(echo "$after"); fail=1; }
}
fresh_root() {
    root="$work/r$1"
    rm -rf "$root"
    cp -r "$seed" "$root"
}

n=0
for entry in "${commands[@]}"; do
    IFS='|' read -r name args input variant own other <<<"$entry"
    # What the command writes where nothing stands.
    fresh_root $((n++))
    run "$args" "$root/new.out"
    check "$name: writes a new file ($out)" [ $status -eq 0 ]
    want=$(digest "$root/new.out")

    # The output is one of the inputs, however it is named: refused, nothing written.
    for how in same variant link; do
        fresh_root $((n++))
        target=${input//@/$root}
        case $how in
        variant) target=${variant//@/$root} ;;
        link) ln -s "${input//@/$root}" "$root/link.out"; target="$root/link.out" ;;
        esac
        before=$(snapshot "$root")
        for force in "" --force; do
            run "$args" "$target" $force
            check "$name, output = input ($how) $force: status 1 ($out)" [ $status -eq 1 ]
            check "$name, output = input ($how) $force: says so ($out)" grep -q "is the same file as" <<<"$out"
            check "$name, output = input ($how) $force: one line" [ "$(wc -l <<<"$out")" -eq 1 ]
            unchanged "$name, output = input ($how) $force"
        done
    done

    # A file of another kind: never replaced.
    fresh_root $((n++))
    make_kind "$root/other.out" "$other"
    before=$(snapshot "$root")
    run "$args" "$root/other.out" --force
    check "$name, another kind: status 1 ($out)" [ $status -eq 1 ]
    check "$name, another kind: says so ($out)" grep -q "not replaced, even with --force" <<<"$out"
    unchanged "$name, another kind"

    # A file of the command's own kind: refused without --force; --force keeps it as .bak, and a
    # second --force, whose output is the same as the file it would replace, writes nothing.
    fresh_root $((n++))
    make_kind "$root/own.out" "$own"
    first=$(digest "$root/own.out")
    before=$(snapshot "$root")
    run "$args" "$root/own.out"
    check "$name, own kind without --force: status 1 ($out)" [ $status -eq 1 ]
    check "$name, own kind without --force: says how to go on ($out)" grep -q "already exists; use --force" <<<"$out"
    unchanged "$name, own kind without --force"
    run "$args" "$root/own.out" --force
    check "$name, --force: status 0 ($out)" [ $status -eq 0 ]
    check "$name, --force: names the backup ($out)" \
        grep -q "kept the replaced file as .*own\.out\.bak\$" <<<"$out"
    run "$args" "$root/own.out" --force
    check "$name, --force again: status 0 ($out)" [ $status -eq 0 ]
    check "$name, --force again: no backup of the same bytes ($out)" [ ! -e "$root/own.out.bak2" ]
    check "$name: the first file kept" [ "$(digest "$root/own.out.bak")" == "$first" ]
    check "$name: the output written" [ "$(digest "$root/own.out")" == "$want" ]
    after=$(snapshot "$root" | grep -v '^\./own\.out')
    check "$name: no other file changed" [ "$after" == "$(grep -v '^\./own\.out' <<<"$before")" ]
    check "$name: no temporary file" [ ! -e "$root/own.out.partial" ]
done

# convert --in-place keeps the original; converting the converted file again writes nothing.
fresh_root in-place
printf '%s' "$csv_own" >"$root/mine.csv"
out=$("$tool" convert "$root/mine.csv" --in-place 2>&1)
check "--in-place: status 0 ($out)" [ $? -eq 0 ]
check "--in-place: names the backup ($out)" grep -q "kept the replaced file as .*mine\.csv\.bak\$" <<<"$out"
converted=$(digest "$root/mine.csv")
out=$("$tool" convert "$root/mine.csv" --in-place 2>&1)
check "--in-place again: status 0 ($out)" [ $? -eq 0 ]
check "--in-place again: no backup ($out)" [ ! -e "$root/mine.csv.bak2" ]
check "--in-place: the original kept" cmp -s "$root/mine.csv.bak" <(printf '%s' "$csv_own")
check "--in-place again: the conversion as it was" [ "$(digest "$root/mine.csv")" == "$converted" ]

# A device or a pipe is no file to replace, even with --force: the device itself would be moved
# aside and a file put in its place. (A named pipe of Linux; Wine shows it otherwise.)
if [ -z "${GLOSSMILL_WINDOWS_PATHS:-}" ]; then
    fresh_root pipe
    printf '%s' "$csv_own" >"$root/mine.csv"
    mkfifo "$root/pipe"
    out=$("$tool" convert "$root/mine.csv" -o "$root/pipe" --force 2>&1); status=$?
    check "a pipe as output: refused ($out)" [ $status -eq 1 ]
    check "a pipe as output: one line naming it ($out)" grep -q "pipe is not a file" <<<"$out"
    check "the pipe stays a pipe" [ -p "$root/pipe" ]
    check "no backup of it" [ ! -e "$root/pipe.bak" ]
fi
finish
