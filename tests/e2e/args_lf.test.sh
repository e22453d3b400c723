#!/usr/bin/env bash
# Sources saved with Unix line ends, through the real programs. With --lf a
# lone LF ends a line: the include file's statements, read back (their
# string literals joined, chr$(34) a quote), give the source's lines. Without
# it the conversion is as ever (the LFs stay in one long line), and one line
# on standard error suggests --lf: in the argument mode, and in the
# interactive mode when standard error is not the screen (a file here), the
# screen itself as it is without the warning.
source "$(dirname "$0")/pipe_lib.sh"

printf 'A "q"\n\n\xdb\xb0 \x1b[1;31mred\x1b[0m\n"' > small.ans
printf 'one\ntwo' > unended.ans
printf 'crlf\r\nlf\nboth\r\n' > mixed.ans
for i in $(seq 1 1000); do printf 'forty bytes of text in every line %04d\n' "$i"; done > large.ans
printf 'A\r\nB\r\n' > crlf.ans
warning="warning: lines end in LF alone, which does not end a line here; try --lf"
size_warning="warning: ANSI/ASCII file is too large! Try separating it into more than one file."

# The source's lines as the include file's statements build them, each
# ended by LF: the literal of each statement that adds a line, its quotes
# put back.
read_back() {  # INCLUDE
    sed -n -e 's/^t\$=t\$+"\(.*\)"+CHR\$(13,10)\r$/\1/p' -e 's/^[A-Za-z][A-Za-z0-9.]*\$([0-9]*) = "\(.*\)"+CHR\$(13,10)\r$/\1/p' "$1" |
        sed 's/"+chr\$(34)+"/"/g'
}
# The source's lines, each ended by LF: a lone LF, CR LF or the file's end
# ends one.
lines_of() { awk '{ sub(/\r$/, ""); print }' "$1"; }

# --- --lf: the source's lines, read back --------------------------------------------
for program in quorvel quorvel2; do
    for source in small unended mixed large; do
        what="$program --lf $source.ans"
        rm -f lf.inc
        "$bin/$program" --lf "$source.ans" lf.inc logo > out 2> err
        status=$?
        [ "$status" -eq 0 ] || fail "$what: exit status $status"
        cmp -s <(read_back lf.inc) <(lines_of "$source.ans") || {
            fail "$what: the statements do not read back into the source's lines"
            diff <(read_back lf.inc) <(lines_of "$source.ans") | head -5
        }
        expected_err=
        [ "$program" = quorvel ] && [ "$source" = large ] && expected_err="quorvel: large.ans: $size_warning"
        [ "$(cat err)" = "$expected_err" ] || fail "$what: standard error '$(cat err)'"
        # The statements are those of the same source with CR LF ends.
        sed 's/\r\{0,1\}$/\r/' "$source.ans" > "$source.crlf" && rm -f crlf.inc
        "$bin/$program" "$source.crlf" crlf.inc logo 2> /dev/null
        cmp -s lf.inc crlf.inc || fail "$what: not the include file of the same source with CR LF ends"
    done
    stop_on_failure
done

# --- without --lf: as ever, and the warning ---------------------------------------
# program | source | the include file (printf format; "-": not checked) |
# exit status | standard error after the warning, if anything
cases=(
    "quorvel|small.ans|t\$ = \"\"\r\nt\$=t\$+\"A \"+chr\$(34)+\"q\"+chr\$(34)+\"\n\n\xdb\xb0 \x1b[1;31mred\x1b[0m\n\"+chr\$(34)+\"\"+CHR\$(13,10)\r\nlogo\$ = t\$\r\n\r\n\r\n|0|"
    "quorvel2|small.ans|dim logo\$(1)\r\nlogo\$(1) = \"A \"+chr\$(34)+\"q\"+chr\$(34)+\"\n\n\xdb\xb0 \x1b[1;31mred\x1b[0m\n\"+chr\$(34)+\"\"+CHR\$(13,10)\r\n\r\n\r\n|0|"
    "quorvel2|unended.ans|dim logo\$(1)\r\nlogo\$(1) = \"one\ntwo\"+CHR\$(13,10)\r\n\r\n\r\n|0|"
    "quorvel|large.ans|-|15|error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes"
    "quorvel2|large.ans|-|15|error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes"
    "quorvel|mixed.ans|-|0|"
    "quorvel2|crlf.ans|-|0|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program source expected status after <<< "$case"
    # Only a source with lone LFs and no CR at all gets the warning.
    warned=1
    [ "$source" = mixed.ans ] || [ "$source" = crlf.ans ] && warned=0
    for mode in arguments questions; do
        what="$program $source in the $mode mode"
        rm -f as-is.inc
        if [ "$mode" = arguments ]; then
            "$bin/$program" "$source" as-is.inc logo > out 2> err
        else
            printf '%s\n' "$source" as-is.inc logo | "$bin/$program" > out 2> err
        fi
        got=$?
        [ "$got" -eq "$status" ] || fail "$what: exit status $got, not $status"
        [ "$expected" = - ] || expect_include as-is.inc "$expected" "$what"
        want=()
        [ "$program" = quorvel ] && [ "$source" = large.ans ] && [ "$mode" = arguments ] &&
            want+=("$program: $source: $size_warning")
        [ "$warned" -eq 1 ] && want+=("$program: $source: $warning")
        [ -n "$after" ] && want+=("$program: $source: $after")
        [ "$(cat err)" = "$( [ ${#want[@]} -gt 0 ] && printf '%s\n' "${want[@]}")" ] ||
            fail "$what: standard error '$(cat err)'"
        if [ "$mode" = questions ]; then
            SCREEN=$(cat out)
            grep -qF -- "--lf" out && fail "$what: the warning on the screen"
            if [ "$status" -eq 0 ]; then
                grep -qx 'Done!' out || fail "$what: no Done! on the screen"
            else
                grep -qx "Error $status at pgm-ctr: 205" out || fail "$what: no error report on the screen"
            fi
        fi
        stop_on_failure
    done
done
exit 0
