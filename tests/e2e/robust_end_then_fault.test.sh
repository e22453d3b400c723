#!/usr/bin/env bash
# An ending signal followed at once by a fault signal (SIGTERM, then
# SIGSEGV, as a crash in the middle of the cleanup would send it) at random
# moments of a long conversion: both programs, from the command line and
# with the answers through a pipe, on one processor and on two. The run
# always ends, within seconds, of one of the two signals (or converted
# whole), and the include file is its old bytes and whole lines of the
# conversion.
source "$(dirname "$0")/robust_lib.sh" "$@"
source "$(dirname "$0")/whole_lines_lib.sh"
fresh_work
ulimit -c 0  # SIGSEGV would leave a core behind

# 32,000 lines of about 3,500 bytes (quorvel2 counts at most 32,767): a
# conversion long enough for the signals to land anywhere in it.
LC_ALL=C awk 'BEGIN {
    for (i = 0; i < 200; i++) body = body sprintf("\033[0;3%dm\260\261\262 \"q\" ", i % 8)
    for (n = 1; n <= 32000; n++) printf "%05d %s\r\n", n, body
}' > long.ans
printf 'REM kept from before\r\n\x1aJUNK' > old.inc
kept=22  # the bytes before the mark
printf '%s\n' long.ans run.inc logo > run.answers

cpu_sets=("")
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
    cpu_sets=("taskset -c 0" "taskset -c 0,1")
else
    not_tried "fewer than two processors, or no taskset: the runs are not tied to one and to two"
fi

# until_ended PID: waits at most 10 seconds for the run to end; 1 when it
# has not (it is then killed).
until_ended() {
    local deadline=$((SECONDS + 10))
    while kill -0 "$1" 2>/dev/null; do
        if ((SECONDS >= deadline)); then
            kill -s KILL "$1" 2>/dev/null
            return 1
        fi
        sleep 0.01
    done
}

set -m  # background jobs keep SIGINT and SIGQUIT as they are
for program in quorvel quorvel2; do
    rm -f full.inc
    timed_run run_program "$bin/$program" long.ans full.inc logo
    [ "$STATUS" -eq 0 ] || fail "$program: the whole conversion ended with $STATUS"
    show_screen_on_failure
    for cpus in "${cpu_sets[@]}"; do
        for mode in arguments pipe; do
            for try in 1 2 3 4 5 6; do
                cp old.inc run.inc
                if [ "$mode" = arguments ]; then
                    $cpus "$bin/$program" long.ans run.inc logo > screen 2>&1 &
                else
                    $cpus "$bin/$program" < run.answers > screen 2>&1 &
                fi
                pid=$!
                sleep_until_random_moment "$TOOK"
                kill -s TERM "$pid" 2>/dev/null
                kill -s SEGV "$pid" 2>/dev/null
                what="$program (${cpus:-any processor}, $mode), SIGTERM and SIGSEGV after $DELAY us of $TOOK us"
                until_ended "$pid" || fail "$what: still running 10 seconds later"
                wait "$pid" 2>/dev/null
                STATUS=$?
                SCREEN=$(cat screen)
                show_screen_on_failure
                wrong=$(whole_lines_fault run.inc old.inc "$kept" full.inc "$STATUS" 143 139)
                [ -z "$wrong" ] || fail "$what: $wrong"
                show_screen_on_failure
            done
        done
    done
done
exit 0
