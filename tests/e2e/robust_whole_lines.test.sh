#!/usr/bin/env bash
# Every way out of a run leaves the include file ending at a whole line:
# its old bytes (up to its end-of-file mark, when it has one), then the
# start of what the whole conversion writes, cut at a CR LF. A run that
# gets no new line in leaves the file exactly as it was, its mark and what
# follows the mark included.
# - Both programs killed by SIGTERM, SIGHUP, SIGINT, SIGQUIT or SIGABRT at
#   random moments of a long conversion: each dies of its signal.
# - Both programs failing their first write into an old file whose mark
#   stands 5 bytes before the end (fewer than any line takes): under a
#   file size limit the file lies beyond, and on a full file system (a
#   small tmpfs, where mounting works), where those 5 bytes are all the
#   room there is. Error 61, and the file as it was.
source "$(dirname "$0")/robust_lib.sh" "$@"
source "$(dirname "$0")/whole_lines_lib.sh"
fresh_work
ulimit -c 0  # SIGQUIT and SIGABRT would leave a core behind

# 30,000 lines of about 1,200 bytes each (quorvel2 counts at most 32,767),
# each with its number and double quotes.
LC_ALL=C awk 'BEGIN {
    for (i = 0; i < 66; i++) body = body sprintf("\033[0;3%dm\260\261\262\333 board ", i % 8)
    for (n = 1; n <= 30000; n++) printf "%05d \"quoted\" %s\r\n", n, body
}' > long.ans

old='REM kept from before\r\nREM and this too\r\n'
junk=$(printf 'JUNK%.0s' $(seq 50))
printf "$old" > plain.old
printf "$old\x1a%s" "$junk" > marked.old

# check_run WHAT OLD KEPT SIGNAL: the include file run.inc after a run that
# was sent SIGNAL, against OLD, the first KEPT bytes of which stay, and
# full.inc, the whole conversion.
check_run() {
    local wrong
    wrong=$(whole_lines_fault run.inc "$2" "$3" full.inc "$STATUS" $((128 + $(kill -l "$4"))))
    [ -z "$wrong" ] || fail "$1: $wrong"
}

# --- signals at random moments ------------------------------------------------------
# A shell without job control starts its background jobs with SIGINT and
# SIGQUIT ignored, and the programs keep them so.
set -m
printf '%s\n' long.ans run.inc logo > run.answers
for program in quorvel quorvel2; do
    rm -f full.inc
    timed_run run_program "$bin/$program" long.ans full.inc logo
    [ "$STATUS" -eq 0 ] || fail "$program: the whole conversion ended with $STATUS"
    show_screen_on_failure
    kept=$(stat -c %s plain.old)
    for old in plain.old marked.old; do
        for signal in TERM HUP INT QUIT ABRT; do
            for try in 1 2 3 4; do
                cp "$old" run.inc
                "$bin/$program" < run.answers > screen 2>&1 &
                pid=$!
                sleep_until_random_moment "$TOOK"
                kill -s "$signal" "$pid" 2>/dev/null
                what="$program into a copy of $old, SIG$signal after $DELAY us (the whole run took $TOOK us)"
                wait "$pid" 2>/dev/null
                STATUS=$?
                SCREEN=$(cat screen)
                check_run "$what" "$old" "$kept" "$signal"
                show_screen_on_failure
            done
        done
    done
done
set +m
rm -f long.ans full.inc run.inc

# --- a first write that fails -----------------------------------------------------------
# Nine pages, the mark and JUNK at the end: on tmpfs the last page has room
# for those 5 bytes alone.
page=$(getconf PAGESIZE)
{ yes $'REM kept from before\r' | head -c $((9 * page - 7)); printf '\r\n\x1aJUNK'; } > marked.inc
printf 'A "quoted"\r\nB\r\n' > small.ans

# check_unchanged WHAT INCLUDE
check_unchanged() {
    expect_report 61 216 "$1"
    cmp -s "$2" marked.inc || fail "$1: the include file changed ($(stat -c %s "$2") bytes, not $(stat -c %s marked.inc))"
    show_screen_on_failure
}

for program in quorvel quorvel2; do
    cp marked.inc limited.inc
    run_program "$bin/$program" small.ans limited.inc logo bash -c 'ulimit -f 20 && exec "$0"'
    check_unchanged "$program, the file beyond a file size limit" limited.inc
done

mkdir -p tiny
if mount -t tmpfs -o size=$((16 * page)) quorvel-full tiny 2>/dev/null; then
    cleanups+=("umount '$PWD/tiny'")
    for program in quorvel quorvel2; do
        rm -f tiny/*
        cp marked.inc tiny/full.inc
        cat /dev/zero > tiny/filler 2>/dev/null
        run_program "$bin/$program" small.ans tiny/full.inc logo
        check_unchanged "$program, on a full file system" tiny/full.inc
    done
    run_cleanups
else
    not_tried "mounting a small tmpfs does not work here: a really full file system is not tried"
fi
exit 0
