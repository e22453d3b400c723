#!/usr/bin/env bash
# The source swapped for something else by the fault builds (fault_host.h),
# right after the existence check has found it, or just before quorvel2
# opens it again for its second pass. Every open takes nothing but an ordinary file that is not
# the include file: a source gone is error 53, a FIFO error 54 at once,
# never a wait for a writer, a link to the include file error 70. The
# include file keeps its old bytes, or is not created; quorvel2 has opened
# it before its second pass and may leave a new one there, empty, as after
# error 6.
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

# program | fault | include | error | location | the source after the run
# (a test's operator)
cases=()
for program in quorvel quorvel2; do
    for include in new.inc old.inc; do
        cases+=("$program|found:remove|$include|53|201|! -e"
                "$program|found:fifo|$include|54|201|-p")
    done
done
cases+=("quorvel2|reopen:fifo|new.inc|54|201|-p"
        "quorvel2|reopen:fifo|old.inc|54|201|-p"
        "quorvel2|reopen:link:old.inc|old.inc|70|206|-L")

for case in "${cases[@]}"; do
    IFS='|' read -r program fault include number location after <<< "$case"
    what="$program, fault $fault, into $include"
    rm -f logo.ans new.inc
    printf 'A\r\nB\r\n' > logo.ans
    printf 'old\r\n' > old.inc
    PROGRAM_ARGS=("$fault")
    run_program "$tools/${program}_faults" logo.ans "$include" logo timeout 10
    [ "$STATUS" -eq 124 ] && fail "$what: still running after 10 s"
    expect_report "$number" "$location" "$what"
    # Unquoted: the operator and its "!" are words of their own.
    test $after logo.ans || fail "$what: the source is not swapped as the fault says ($after)"
    cmp -s old.inc <(printf 'old\r\n') || fail "$what: the old include file changed"
    if [ -e new.inc ]; then
        [ "$program" = quorvel2 ] && [ "${fault%%:*}" = reopen ] && [ ! -s new.inc ] ||
            fail "$what: the include file was created"
    fi
    show_screen_on_failure
done
exit 0
