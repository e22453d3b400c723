#!/usr/bin/env bash
# SIGPIPE ends a run in the argument mode the way SIGTERM does: the
# include file ends at a whole line (or is exactly as it was), no partial
# file of --replace is left behind, and the program dies of the signal.
# - Standard error into a pipe whose reader has gone (`2>&1 | true`), the
#   run failing after more lines than one chunk holds: the report that
#   would say so raises SIGPIPE while the last chunk ends inside a line.
# - `kill -PIPE` at random moments of a long conversion, appending and
#   replacing.
source "$(dirname "$0")/robust_lib.sh" "$@"
source "$(dirname "$0")/whole_lines_lib.sh"
fresh_work

# 25 lines of 1,000 double quotes (12,000 bytes each, quoted), then one
# whose quoted form is too long: error 15 once 300,000 bytes are written.
quotes() { head -c "$1" /dev/zero | tr '\0' '"'; printf '\r\n'; }
{ for _ in $(seq 25); do quotes 1000; done; quotes 2800; } > quotes.ans
LC_ALL=C awk 'BEGIN {
    for (i = 0; i < 40; i++) body = body sprintf("\033[0;3%dm\260\261 \"q\" ", i % 8)
    for (n = 1; n <= 30000; n++) printf "%05d %s\r\n", n, body
}' > long.ans
old='REM old\r\n'
printf "$old" > plain.old
kept=$(stat -c %s plain.old)
partials() { ls ./*.partial 2> /dev/null; }

# --- standard error into a closed pipe ----------------------------------------------
for program in quorvel quorvel2; do
    for options in "" --replace; do
        what="$program $options, standard error into a closed pipe"
        cp plain.old out.inc
        rm -f status
        (sleep 0.2; "$bin/$program" $options quotes.ans out.inc v; echo $? > status) 2>&1 | true
        [ "$(cat status)" = 141 ] || fail "$what: exit status $(cat status), not 141 (SIGPIPE)"
        if [ -z "$options" ]; then
            # Every whole line the run made before it failed stays.
            [ "$(tail -c 2 out.inc | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$what: ends inside a line"
            cmp -s -n "$kept" out.inc plain.old || fail "$what: the old line changed"
        else
            cmp -s out.inc plain.old || fail "$what: the include file changed"
        fi
        [ -z "$(partials)" ] || fail "$what: left $(partials)"
    done
done

# --- kill -PIPE at random moments ------------------------------------------------------
for program in quorvel quorvel2; do
    rm -f full.inc
    timed_run "$bin/$program" long.ans full.inc logo 2> /dev/null || fail "$program: the whole conversion failed"
    for options in "" --replace; do
        for try in 1 2 3 4 5 6; do
            cp plain.old run.inc
            "$bin/$program" $options long.ans run.inc logo 2> /dev/null &
            pid=$!
            sleep_until_random_moment "$TOOK"
            kill -PIPE "$pid" 2> /dev/null
            what="$program $options, SIGPIPE after $DELAY us (the whole run took $TOOK us)"
            wait "$pid"
            STATUS=$?
            if [ -n "$options" ]; then
                # The old file, or once put in place the whole new one.
                [ "$STATUS" -eq 0 ] || [ "$STATUS" -eq 141 ] || fail "$what: exit status $STATUS"
                { [ "$STATUS" -eq 141 ] && cmp -s run.inc plain.old; } || cmp -s run.inc full.inc ||
                    fail "$what: the include file is neither the old one nor the whole new one"
            else
                wrong=$(whole_lines_fault run.inc plain.old "$kept" full.inc "$STATUS" 141)
                [ -z "$wrong" ] || fail "$what: $wrong"
            fi
            [ -z "$(partials)" ] || fail "$what: left $(partials)"
        done
    done
done
exit $((failures > 0))
