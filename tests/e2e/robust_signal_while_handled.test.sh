#!/usr/bin/env bash
# A signal that comes while the programs set their signal handlers, sent
# by the fault builds (fault_host.h) right after the handler for it is set:
# one that was ignored when the program started stays ignored, and the run
# converts; any other ends the run as it would a moment later, the program
# dying of it with nothing created. In both modes.
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

printf 'A\r\nB\r\n' > logo.ans
# program | mode | signal | ignored at the start
cases=()
for program in quorvel quorvel2; do
    for mode in arguments questions; do
        for signal in HUP INT; do
            cases+=("$program|$mode|$signal|ignored" "$program|$mode|$signal|handled")
        done
    done
done

for case in "${cases[@]}"; do
    IFS='|' read -r program mode signal ignored <<< "$case"
    what="$program, $mode, SIG$signal $ignored at the start"
    number=$(kill -l "$signal")
    rm -f new.inc
    trap_word=-
    [ "$ignored" = ignored ] && trap_word=''
    arguments=()
    [ "$mode" = arguments ] && arguments=(logo.ans new.inc logo)
    # The shell's own word for a job that a signal ended goes nowhere.
    {
        printf '%s\n' logo.ans new.inc logo |
            (trap "$trap_word" "$signal"; exec "$tools/${program}_faults" "handler:raise:$number" "${arguments[@]}") \
                > screen 2>&1
        STATUS=$?
    } 2>/dev/null
    if [ "$ignored" = ignored ]; then
        [ "$STATUS" -eq 0 ] || fail "$what: exit status $STATUS, not 0"
        grep -q '"B"' new.inc 2>/dev/null || fail "$what: the include file is not converted"
    else
        [ "$STATUS" -eq $((128 + number)) ] || fail "$what: exit status $STATUS, not $((128 + number))"
        [ -e new.inc ] && fail "$what: the include file was created"
    fi
    SCREEN=$(cat screen)
    show_screen_on_failure
done
exit 0
