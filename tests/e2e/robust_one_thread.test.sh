#!/usr/bin/env bash
# No program starts a thread: the threads of a long conversion, counted
# (/proc/PID/status) again and again while it runs, are always one. Both
# programs, on two processors where there are two, from the command line.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

LC_ALL=C awk 'BEGIN {
    for (i = 0; i < 200; i++) body = body sprintf("\033[0;3%dm\260\261\262 \"q\" ", i % 8)
    for (n = 1; n <= 32000; n++) printf "%05d %s\r\n", n, body
}' > long.ans
cpus=()
command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ] && cpus=(taskset -c 0,1)

# most_threads PID: the most threads PID had at any count until it ended,
# and how many counts were made, as "MOST COUNTS".
most_threads() {
    local most=0 counts=0 key value
    while [ -r "/proc/$1/status" ]; do
        while read -r key value; do
            [ "$key" = Threads: ] || continue
            counts=$((counts + 1))
            ((value > most)) && most=$value
        done < "/proc/$1/status" 2>/dev/null
    done
    echo "$most $counts"
}

for program in quorvel quorvel2; do
    rm -f out.inc
    "${cpus[@]}" "$bin/$program" long.ans out.inc logo 2>/dev/null &
    pid=$!
    read -r most counts < <(most_threads "$pid")
    wait "$pid"
    STATUS=$?
    [ "$STATUS" -eq 0 ] || fail "$program: the conversion ended with $STATUS"
    # A zombie's status reads 0 threads; a run counted fewer than 20 times
    # was too short to tell.
    [ "$counts" -ge 20 ] || fail "$program: counted only $counts times while it ran"
    [ "$most" -le 1 ] || fail "$program: $most threads at once"
done
[ "$failures" -eq 0 ]
