#!/usr/bin/env bash
# Standard input a pipe or a file, standard output a file: every byte a key
# (UTF-8 decoded, no escape sequences), the end of input Enter, and the
# final screen as text with trailing blanks cut, after the rows that
# scrolled off.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-$1}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$SCRATCH"
out=$SCRATCH/out

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect NAME EXPECTED-OUTPUT (printf format) -- COMMAND...: the command's
# output must be exactly that, and its status 0.
expect() {
    local name=$1 expected=$2
    shift 3
    "$@" >"$out"
    local status=$?
    [ "$status" = 0 ] || fail "$name: exit status $status"
    printf "$expected" | cmp -s - "$out" || fail "$name: output differs, expected:
$(printf "$expected" | cat -A)
got:
$(cat -A "$out")"
}

run_with() { printf "$1" | "$TOOLS/console_host"; }
sample='Screen 80x25\n░▒▓█ blocks ♥\n'

# Backspace (8), then é and ♥ in UTF-8, 127 as a character, a Latin-1 byte
# (invalid UTF-8) as its own code, CR LF as one Enter; Esc drops the line;
# € is not in CP437; the end of input ends the second answer.
expect "editing" "${sample}First : abc♥é⌂Θ\nSecond: ok, rest\nGot [abc♥é⌂Θ]\nGot [ok]\nBye.\n" -- \
    run_with 'abX\bc\xe2\x99\xa5\xc3\xa9\x7f\xe9\r\nzz\x1bok\xe2\x82\xac, rest'
expect "end of input" "${sample}First : x\nSecond:\nGot [x]\nGot []\nBye.\n" -- run_with 'x'
expect "no input" "${sample}First :\nSecond:\nGot []\nGot []\nBye.\n" -- "$TOOLS/console_host" </dev/null

# A character whose bytes straddle the end of a full read.
{ head -c 65533 /dev/zero | tr '\0' a; printf '\x1b\xe2\x99\xa5\nb\n'; } >"$SCRATCH/long"
expect "long line from a file" "${sample}First : ♥\nSecond: b\nGot [♥]\nGot [b]\nBye.\n" -- \
    "$TOOLS/console_host" <"$SCRATCH/long"
expect "long line from a pipe" "${sample}First : ♥\nSecond: b\nGot [♥]\nGot [b]\nBye.\n" -- \
    bash -c 'cat "$1" | "$2/console_host"' - "$SCRATCH/long" "$TOOLS"

rows=$(seq -f 'Row %g' 60 | sed 's/$/\\n/' | tr -d '\n')
expect "scrolled rows" "$rows" -- "$TOOLS/console_host" scroll 60 </dev/null

# A reader that goes away neither kills the program nor makes it fail.
"$TOOLS/console_host" scroll 100000 </dev/null | head -n 1 >"$out"
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || fail "closed pipe: exit status $status"
[ "$(cat "$out")" = "Row 1" ] || fail "closed pipe: first row $(cat "$out")"
exit 0
