#!/usr/bin/env bash
# Quorvel2 through a pipe: the array include file byte for byte, the line
# counter's limit, a source that changes between the two passes, and an
# element line too long.
source "$(dirname "$0")/pipe_lib.sh"

# run PROGRAM ANSWER... : sets SCREEN and STATUS.
run() {
    local program=$1
    shift
    SCREEN=$(printf '%s\n' "$@" | "$program")
    STATUS=$?
}

expect_report() {  # NUMBER LOCATION WHAT
    [ "$STATUS" -eq "$1" ] || fail "$3: exit status $STATUS, not $1"
    printf '%s\n' "$SCREEN" | grep -qxF "Error $1 at pgm-ctr: $2" || fail "$3: no 'Error $1 at pgm-ctr: $2'"
    printf '%s\n' "$SCREEN" | grep -q 'Done!' && fail "$3: Done! after an error"
}

# lines N [PREFIX]: N CR LF lines, numbered.
lines() { seq -f "${2:-line} %g" 1 "$1" | sed 's/$/\r/'; }

# --- conversions ---------------------------------------------------------------
# source bytes (printf format) | name typed | include file expected
q='"+chr$(34)+"'
conversions=(
    "Welcome to the board!\r\nPress \"Y\" to go on\r\n\r\nBye\x1a|logo|dim logo\$(4)\r\nlogo\$(1) = \"Welcome to the board!\"+CHR\$(13,10)\r\nlogo\$(2) = \"Press ${q}Y${q} to go on\"+CHR\$(13,10)\r\nlogo\$(3) = \"\"+CHR\$(13,10)\r\nlogo\$(4) = \"Bye\"+CHR\$(13,10)\r\n\r\n\r\n"
    "|logo|dim logo\$(0)\r\n\r\n\r\n"
    "\x1aA\r\nB\r\n|logo|dim logo\$(0)\r\n\r\n\r\n"
    "only\x1b[31m|logo\$|dim logo\$(1)\r\nlogo\$(1) = \"only\x1b[31m\"+CHR\$(13,10)\r\n\r\n\r\n"
    "a\r\r\nb\nc\r|x|dim x\$(3)\r\nx\$(1) = \"a\"+CHR\$(13,10)\r\nx\$(2) = \"\"+CHR\$(13,10)\r\nx\$(3) = \"b\nc\"+CHR\$(13,10)\r\n\r\n\r\n"
)
for case in "${conversions[@]}"; do
    IFS='|' read -r source name expected <<< "$case"
    printf "$source" > source.ans
    rm -f source.inc
    run "$bin/quorvel2" source.ans source.inc "$name"
    [ "$STATUS" -eq 0 ] || fail "source '$source': exit status $STATUS"
    expect_include source.inc "$expected" "source '$source', name '$name'"
done
printf '%s\n' "$SCREEN" | grep -qxF "String array to create          : x" || fail "no third prompt with its answer"

# Ten lines: indexes 1 to 10 without blanks.
lines 10 > ten.ans
run "$bin/quorvel2" ten.ans ten.inc logo
[ "$(head -n 1 ten.inc)" = $'dim logo$(10)\r' ] || fail "ten lines: declaration"
[ "$(sed -n 11p ten.inc)" = $'logo$(10) = "line 10"+CHR$(13,10)\r' ] || fail "ten lines: last element"
[ "$(grep -c '^logo\$(' ten.inc)" -eq 10 ] || fail "ten lines: not ten elements"

# --- the line counter ----------------------------------------------------------
lines 32767 > most.ans
run "$bin/quorvel2" most.ans most.inc big
[ "$STATUS" -eq 0 ] || fail "32,767 lines: exit status $STATUS"
[ "$(head -n 1 most.inc)" = $'dim big$(32767)\r' ] || fail "32,767 lines: declaration"
[ "$(tail -n 3 most.inc | head -n 1)" = $'big$(32767) = "line 32767"+CHR$(13,10)\r' ] || fail "32,767 lines: last element"

lines 32768 > toomany.ans
rm -f toomany.inc
run "$bin/quorvel2" toomany.ans toomany.inc big
expect_report 6 401 "32,768 lines"
[ -e toomany.inc ] && fail "32,768 lines: the include file the run made is left"
printf 'old\r\n' > old.inc
run "$bin/quorvel2" toomany.ans old.inc big
expect_include old.inc 'old\r\n' "32,768 lines into an old file"

# --- a source that changes between the passes ------------------------------------
# The fault build copies another file over the source just before the
# second pass opens it: run_with_plan PLAN ANSWER...
run_with_plan() {
    local plan=$1
    shift
    SCREEN=$(printf '%s\n' "$@" | "$tools/quorvel2_faults" "$plan")
    STATUS=$?
}
printf 'A\r\nB\r\nC\r\n' > three.ans
printf 'A\r\n' > one.ans
printf 'A\r\nB\r\nC\r\nD\r\n' > four.ans
cp three.ans changing.ans
rm -f shrunk.inc
run_with_plan reopen:copy:one.ans changing.ans shrunk.inc s
expect_report 62 204 "a source that shrinks"
expect_include shrunk.inc 'dim s$(3)\r\ns$(1) = "A"+CHR$(13,10)\r\n' "a source that shrinks"
cp three.ans changing.ans
rm -f grown.inc
run_with_plan reopen:copy:four.ans changing.ans grown.inc g
[ "$STATUS" -eq 0 ] || fail "a source that grows: exit status $STATUS"
expect_include grown.inc 'dim g$(3)\r\ng$(1) = "A"+CHR$(13,10)\r\ng$(2) = "B"+CHR$(13,10)\r\ng$(3) = "C"+CHR$(13,10)\r\n\r\n\r\n' "a source that grows"

# --- an element line too long ----------------------------------------------------
# The fixed part of an element line is the name, the index digits and 19
# more characters: with the name n$ and index 2, 32,728 bytes of line fit.
for length in 32728 32729; do
    { printf 'A\r\n'; head -c "$length" /dev/zero | tr '\0' 'e'; printf '\r\n'; } > long.ans
    rm -f long.inc
    run "$bin/quorvel2" long.ans long.inc n
    if [ "$length" -eq 32728 ]; then
        [ "$STATUS" -eq 0 ] || fail "element line of 32,750 bytes: exit status $STATUS"
        [ "$(sed -n 3p long.inc | tr -d '\r\n' | wc -c)" -eq 32750 ] || fail "element line of 32,750 bytes: length"
    else
        expect_report 15 402 "element line of 32,751 bytes"
        expect_include long.inc 'dim n$(2)\r\nn$(1) = "A"+CHR$(13,10)\r\n' "element line of 32,751 bytes"
    fi
done

stop_on_failure
