#!/usr/bin/env bash
# Refusals that once all read "error 57: input/output error" each get the
# DOS error number and the words of their own cause, with nothing changed:
# every name for --replace's partial file taken (58, file already exists),
# an include path that is a loop of symbolic links (64, bad file name),
# --help into a pipe whose reader has gone while SIGPIPE is ignored (68,
# device unavailable).
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work
printf 'A\r\nB\r\n' > logo.ans
printf 'REM old\r\n' > old.inc
ln -s loop.inc loop.inc

for program in quorvel quorvel2; do
    # The partial files' names come from the process number, which exec keeps.
    bash -c 'for n in "" $(seq -f -%g 1 100); do : > "old.inc.quorvel-$$$n.partial"; done
             exec "$0" --replace logo.ans old.inc v' "$bin/$program" 2> err
    status=$?
    what="$program, every partial name taken"
    [ "$status" -eq 58 ] || fail "$what: exit status $status, not 58"
    [ "$(cat err)" = "$program: old.inc: error 58 at pgm-ctr: 219: file already exists (every name tried for the new file is taken)" ] ||
        fail "$what: said '$(cat err)'"
    cmp -s old.inc <(printf 'REM old\r\n') || fail "$what: the include file changed"
    [ "$(ls ./*.partial | wc -l)" -eq 101 ] || fail "$what: the partial files taken changed"
    rm -f ./*.partial

    for options in "" --replace; do
        what="$program $options, an include path in a loop of links"
        "$bin/$program" $options logo.ans loop.inc v 2> err
        status=$?
        [ "$status" -eq 64 ] || fail "$what: exit status $status, not 64"
        [ "$(cat err)" = "$program: loop.inc: error 64 at pgm-ctr: 211: bad file name (empty, a wildcard, too long, or links in a loop)" ] ||
            fail "$what: said '$(cat err)'"
        [ "$(ls)" = "$(printf 'err\nlogo.ans\nloop.inc\nold.inc')" ] || fail "$what: files now $(ls | tr '\n' ' ')"
    done

    what="$program --help into a closed pipe, SIGPIPE ignored"
    (trap '' PIPE; sleep 0.2; "$bin/$program" --help 2> err; echo $? > status) | true
    [ "$(cat status)" = 68 ] || fail "$what: exit status $(cat status), not 68"
    [ "$(cat err)" = "$program: standard output: write error: device unavailable (its reader has gone)" ] || fail "$what: said '$(cat err)'"
    rm -f status
done
exit $((failures > 0))
