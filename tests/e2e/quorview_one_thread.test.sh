#!/usr/bin/env bash
# quorview shows a long screen on its one thread: while its output waits
# for a reader that has not read yet, the process has one thread, and
# every row reaches the reader once it reads, in order.
set -u
BIN=$1 SCRATCH=$2
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 30,000 rows, many times what a pipe holds.
seq -f 'row %06g of a long screen, shown on one thread' 30000 | sed 's/$/\r/' >long.ans
for mode in --plain ""; do
    "$BIN/quorview" $mode long.ans >expected.txt || fail "$mode: the show into a file ended with $?"
    rm -f rows && mkfifo rows
    "$BIN/quorview" $mode long.ans >rows &
    pid=$!
    exec 3<rows
    # Blocked on the full pipe: asleep with its output unread.
    for _ in $(seq 100); do
        [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = S ] && break
        sleep 0.05
    done
    threads=$(ls "/proc/$pid/task" | wc -l)
    [ "$threads" = 1 ] || fail "${mode:-colours}: $threads threads while the output waits"
    cat <&3 >got.txt
    exec 3<&-
    wait "$pid" || fail "${mode:-colours}: ended with $?"
    cmp -s got.txt expected.txt || fail "${mode:-colours}: the rows read from the pipe differ from the file's"
done
[ "$failures" = 0 ]
