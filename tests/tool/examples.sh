#!/usr/bin/env bash
# The command examples of the three documents, run: every fenced block of kind `console` in
# README.md, docs/translators.md and docs/developers.md holds commands ("$ glossmill ...") and
# the output each gives (standard output and error), compared after turning '\' into '/', every
# version number into one placeholder and each run of blanks and tabs into one space. They run
# in document order in one folder, against a fixture made here: a Vice City folder `vc` whose
# GXT files are compiled from CSV files written below (nothing of the real games). A comment
# "<!-- example: file NAME -->" before a fenced block writes the block to NAME first. Every other
# fenced block must say its kind (text, ini, csv, sh ...): it is not run.
set -u
tool="$1"
case "$tool" in /*) ;; */*) tool="$PWD/$tool" ;; esac  # the examples run in the work folder
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$(dirname "$0")/support/common.sh"

# The fixture: Vice City's American and Spanish GXT files, the main table and one mission table.
mkdir -p "$work/fixture" "$work/vc/TEXT"
printf 'Table,KeyHash,KeyName,american,spanish\r\n%s\r\n%s\r\n%s\r\n' \
    'MAIN,,FEP_STG,Start Game,Iniciar partida' \
    'MAIN,,FEM_OK,OK,Aceptar' \
    'LAWYER1,,LAW1_1,Go and see the lawyer.,Ve a ver al abogado.' >"$work/fixture/texts.csv"
for language in american spanish; do
    quiet "$tool" compile "$work/fixture/texts.csv" --game vc --language "$language" \
        -o "$work/vc/TEXT/$language.gxt" || { echo "FAIL fixture: compile $language"; exit 1; }
done
rm -r "$work/fixture"

normalise() {
    tr '\\' '/' | sed -E 's/[0-9]+\.[0-9]+\.[0-9]+/X.Y.Z/g; s/[[:blank:]]+/ /g; s/ $//'
}

# Runs one example command (its line without "$ "), then compares what it printed.
run_example() {
    local doc="$1" command="$2" want="$3"
    case "$command" in
        "glossmill "*) ;;
        *) echo "FAIL $doc: a console example runs glossmill only: $command"; fail=1; return ;;
    esac
    local got
    # The documents write paths as Windows does; both tools take '/' as well.
    got=$(cd "$work" && eval "\"\$tool\" ${command#glossmill }" 2>&1 | normalise)
    want=$(printf '%s' "$want" | normalise)
    [ "$got" == "$want" ] ||
        { printf 'FAIL %s: $ %s\n  want: %s\n  got:  %s\n' "$doc" "$command" "$want" "$got"; fail=1; }
}

examples=0
for doc in README.md docs/translators.md docs/developers.md; do
    inblock=0 kind="" file="" content="" command="" output=""
    while IFS= read -r line || [ -n "$line" ]; do
        if [[ "$line" == '```'* ]]; then
            if [ $inblock -eq 0 ]; then
                kind="${line#\`\`\`}"
                inblock=1 content="" command="" output=""
                [ -n "$kind" ] || { echo "FAIL $doc: a fenced block without a kind"; fail=1; }
            else
                inblock=0
                if [ -n "$command" ]; then
                    run_example "$doc" "$command" "$output"
                fi
                if [ -n "$file" ]; then
                    printf '%s' "$content" >"$work/$file"
                    file=""
                fi
            fi
            continue
        fi
        if [ $inblock -eq 0 ]; then
            if [[ "$line" =~ ^'<!-- example: file '(.+)' -->'$ ]]; then
                file="${BASH_REMATCH[1]}"
            fi
            continue
        fi
        content+="$line"$'\n'
        [ "$kind" == "console" ] || continue
        if [[ "$line" == '$ '* ]]; then
            [ -n "$command" ] && run_example "$doc" "$command" "$output"
            command="${line#\$ }" output=""
            command="${command//\\//}"
            examples=$((examples + 1))
        else
            output+="$line"$'\n'
        fi
    done <"$root/$doc"
    check "$doc: every fenced block is closed" [ $inblock -eq 0 ]
done
check "the documents hold examples ($examples)" [ $examples -ge 5 ]
finish
