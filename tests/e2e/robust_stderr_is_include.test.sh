#!/usr/bin/env bash
# Standard error that is the include file: the run is refused with error
# 70, and nothing at all is written into the file, neither the refusal
# nor a warning said before it (a source too large for quorvel's string,
# one with LF line ends), whatever name reaches the file, appending or
# replacing, in the argument mode and with the questions.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

printf 'A "quoted"\r\nB\r\n' > logo.ans
printf 'A\nB\n' > unix.ans
for i in $(seq 1 2000); do printf 'line %04d of a source larger than one string\r\n' "$i"; done > big.ans
old='REM kept from before\r\n'

# program | options | source | the name standard error appends to
# (hard.inc: a hard link to o.inc) | mode
cases=()
for program in quorvel quorvel2; do
    for source in logo unix big; do
        cases+=("$program||$source|o.inc|arguments" "$program|--replace|$source|hard.inc|arguments")
    done
    cases+=("$program||big|o.inc|questions" "$program||unix|hard.inc|questions")
done
for case in "${cases[@]}"; do
    IFS='|' read -r program options source stream mode <<< "$case"
    what="$program $options $source.ans, standard error into $stream, $mode"
    rm -f o.inc hard.inc
    printf "$old" > o.inc
    ln o.inc hard.inc
    if [ "$mode" = arguments ]; then
        "$bin/$program" $options "$source.ans" o.inc v > out 2>> "$stream"
        status=$?
    else
        printf '%s\n' "$source.ans" o.inc v > answers
        "$bin/$program" < answers > out 2>> "$stream"
        status=$?
    fi
    [ "$status" -eq 70 ] || fail "$what: exit status $status, not 70"
    cmp -s o.inc <(printf "$old") || fail "$what: the include file changed, $(wc -c < o.inc) bytes now"
done
exit $((failures > 0))
