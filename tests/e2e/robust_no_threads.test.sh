#!/usr/bin/env bash
# A host that refuses the program any thread: the files are then read and
# written by the program's own thread, with the same include file as ever,
# and a disk that fills up still leaves whole lines only. The limit on
# processes binds every user but root, so as root the programs run as a
# user it binds; where there is none, the test is skipped and says so.
set -u
bin=$1
work=$2
source "$(dirname "$0")/robust_lib.sh"
fresh_work

# Several blocks of source and several chunks of include file.
for i in $(seq 1 30000); do printf 'line %05d of a source, with "quotes" in it\r\n' "$i"; done > "$work/big.ans"
for program in quorvel quorvel2; do
    run_program "$bin/$program" "$work/big.ans" "$work/$program.full" logo
    [ "$STATUS" -eq 0 ] || fail "$program: the full conversion ended with $STATUS"
done
show_screen_on_failure

if ! enter_other_user_place; then
    skip "no user here whom a process limit binds"
    exit 0
fi
cp "$work"/big.ans "$work"/*.full .
chmod 777 .
# The leak check of a sanitized build needs a thread of its own at the end.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
no_threads=(bash -c 'ulimit -u 1 && exec "$0"')
if "${AS_OTHER[@]}" sh -c 'ulimit -u 1 && { /bin/true & wait $!; }' 2>/dev/null; then
    skip "the process limit does not bind $(${AS_OTHER[@]} id -un)"
    exit 0
fi

for program in quorvel quorvel2; do
    what="$program without threads"
    rm -f out.inc
    run_program "$OTHER_BIN/$program" big.ans out.inc logo "${AS_OTHER[@]}" "${no_threads[@]}"
    [ "$STATUS" -eq 0 ] || fail "$what: ended with $STATUS"
    cmp -s out.inc "$program.full" || fail "$what: not the include file of a run with threads"
    show_screen_on_failure

    what="$program without threads, the disk full"
    rm -f out.inc
    run_program "$OTHER_BIN/$program" big.ans out.inc logo "${AS_OTHER[@]}" bash -c 'ulimit -u 1 -f 600 && exec "$0"'
    expect_report 61 216 "$what"
    size=$(stat -c %s out.inc)
    cmp -s out.inc <(head -c "$size" "$program.full") || fail "$what: not the start of the full conversion"
    [ "$(tail -c 2 out.inc | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$what: ends inside a line"
    [ "$size" -le 614400 ] && [ "$size" -gt 614300 ] || fail "$what: $size bytes kept"
    show_screen_on_failure
done
exit 0
