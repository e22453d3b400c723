#!/usr/bin/env bash
# An include path that names the file the screen goes to, standard output
# or standard error, under its own name or another: error 70 at 218 before
# anything is written, so the file holds its old bytes and then the
# screen's text alone, never a statement line (each of which ends in CR LF,
# where the screen's rows end in LF alone).
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

# program | the stream appended to out.inc | the include path answered
# (hard.inc: a hard link to out.inc)
cases=()
for program in quorvel quorvel2; do
    cases+=("$program|stdout|out.inc" "$program|stderr|out.inc" "$program|stdout|hard.inc")
done

old='REM kept from before\r\n'
old_size=$(printf "$old" | wc -c)
printf 'A "quoted"\r\nB\r\n' > logo.ans
for case in "${cases[@]}"; do
    IFS='|' read -r program stream include <<< "$case"
    what="$program, $include as its $stream"
    rm -f out.inc hard.inc
    printf "$old" > out.inc
    ln out.inc hard.inc
    printf '%s\n' logo.ans "$include" logo > answers
    if [ "$stream" = stdout ]; then
        "$bin/$program" < answers >> out.inc 2> errors
        STATUS=$?
        SCREEN=$(tail -c +$((old_size + 1)) out.inc)
    else
        "$bin/$program" < answers > screen 2>> out.inc
        STATUS=$?
        SCREEN=$(cat screen)
    fi
    expect_report 70 218 "$what"
    cmp -s -n "$old_size" out.inc <(printf "$old") || fail "$what: the old bytes changed"
    [ "$(tail -c +$((old_size + 1)) out.inc | tr -dc '\r' | wc -c)" -eq 0 ] ||
        fail "$what: a statement line got into the file"
    show_screen_on_failure
done
exit 0
