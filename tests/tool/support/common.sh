# Sourced by the tool tests (and the release archive's test): a work folder removed on exit, the
# failure flag, and the checks they share. A check that fails prints "FAIL ..." and sets fail=1;
# `finish` ends the script with the flag as its status.
source "$(dirname "${BASH_SOURCE[0]}")/paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { # description, then a command that must succeed
    local what="$1"
    shift
    "$@" || { echo "FAIL $what"; fail=1; }
}
status() { # description, expected status, command...
    local what="$1" want="$2"
    shift 2
    "$@" >/dev/null 2>&1
    local got=$?
    [ "$got" -eq "$want" ] || { echo "FAIL $what: status $got, want $want"; fail=1; }
}
expect() { # description, expected output (standard output and error), command...
    local what="$1" want="$2"
    shift 2
    local got
    got=$("$@" 2>&1)
    [ "$got" == "$want" ] || { printf 'FAIL %s\n  want: %s\n  got:  %s\n' "$what" "$want" "$got"; fail=1; }
}
quiet() { "$@" >/dev/null 2>&1; }
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; } # a file's bytes as one line of hexadecimal
finish() {
    [ $fail -eq 0 ] && echo "$(basename "$0" .sh): all checks passed"
    exit $fail
}
