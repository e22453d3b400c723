#!/usr/bin/env bash
# The argument mode through the real programs: the same include file, byte
# for byte, as the same answers typed at the questions give; nothing on
# standard output or error when it converts; paths taken as the host's
# bytes; options anywhere before "--".
examples=$(cd "$(dirname "$0")/../../examples" && pwd) || exit 1
source "$(dirname "$0")/pipe_lib.sh"

cp "$examples/menu.ans" menu.ans
# Large sources: many lines with quotes and high codes; one line of a whole
# 32,720 bytes; 40,000 bytes. All but the one line get quorvel's size warning.
for i in $(seq 1 20000); do printf 'row %05d "q" \xdb\xb0 \x1b[1;3%dm\r\n' "$i" $((i % 8)); done > many.ans
head -c 32720 /dev/zero | tr '\0' 'w' > longest.ans
for i in $(seq 1 1000); do printf 'forty bytes of text in every line %04d\r\n' "$i"; done > large.ans
printf 'A\r\nB"\r\n' > 'écran \ rond.ans'

# by_questions PROGRAM SOURCE INCLUDE NAME: the include file as the
# interactive program writes it.
by_questions() { printf "%s\n" "$2" "$3" "$4" | "$bin/$1" > /dev/null 2>&1; }

for program in quorvel quorvel2; do
    for source in menu.ans many.ans longest.ans large.ans; do
        what="$program $source"
        rm -f asked.inc given.inc out err
        by_questions "$program" "$source" asked.inc logo
        "$bin/$program" "$source" given.inc logo > out 2> err
        status=$?
        expected_err=
        [ "$program" = quorvel ] && [ "$(stat -c %s "$source")" -gt 32750 ] &&
            expected_err="quorvel: $source: warning: ANSI/ASCII file is too large! Try separating it into more than one file."
        [ "$status" -eq 0 ] || fail "$what: exit status $status"
        cmp -s asked.inc given.inc || fail "$what: not the include file the questions give"
        [ -s out ] && fail "$what: something on standard output"
        [ "$(cat err)" = "$expected_err" ] || fail "$what: standard error '$(cat err)'"
    done
    # A name given with its "$", options after the operands and after "--".
    rm -f asked.inc given.inc
    by_questions "$program" menu.ans asked.inc 'Menu.1$'
    "$bin/$program" menu.ans given.inc 'Menu.1$' --lf -- || fail "$program: options after the operands"
    cmp -s asked.inc given.inc || fail "$program: 'Menu.1\$' not as the questions give it"
    # A UTF-8 name with a blank and a backslash reaches the host as it is.
    rm -f given.inc
    "$bin/$program" 'écran \ rond.ans' given.inc logo || fail "$program: a UTF-8 path with a backslash"
    grep -q 'B"+chr$(34)+"' given.inc || fail "$program: the UTF-8 path's source not converted"
    # After "--" an operand may begin with "-".
    cp menu.ans ./-dash.ans && rm -f -- -dash.inc
    "$bin/$program" -- -dash.ans -dash.inc logo || fail "$program: operands after --"
    cmp -s -- -dash.inc <(cat asked.inc | sed 's/Menu\.1\$/logo$/g') || fail "$program: -dash.inc differs"
    stop_on_failure
done
exit 0
