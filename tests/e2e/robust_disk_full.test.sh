#!/usr/bin/env bash
# The disk filling up mid-run: error 61, and the include file keeps its old
# bytes and the whole lines written before the disk was full, as near the
# limit as a line allows, never part of a line. Quorvel2 under a file size
# limit (Quorvel's own case is among its error tests); both programs on a
# file system that is really full (a small tmpfs, where mounting works).
# Both again many chunks into the run: the limit met there, and met there
# just before a line too long, which is then not the error reported.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

limit=65536
for i in $(seq 1 9000); do printf 'line %05d of a source that fills the disk\r\n' "$i"; done > big.ans
old='REM written before\r\n'

# The include files as the full conversions write them, for comparing.
for program in quorvel quorvel2; do
    run_program "$bin/$program" big.ans "$program.full" logo
    [ "$STATUS" -eq 0 ] || fail "$program: the full conversion ended with $STATUS"
done

# check_cut_short WHAT FILE FULL OLD LIMIT: OLD, then the start of FULL up to
# a line end, within the length of FULL's longest line of LIMIT bytes.
check_cut_short() {
    local what=$1 file=$2 full=$3 limit=$5 size longest
    size=$(stat -c %s "$file")
    longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 1 }' "$full")
    cmp -s "$file" <({ printf "$4"; cat "$full"; } | head -c "$size") ||
        fail "$what: not the old bytes and the start of the full conversion"
    [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$what: ends inside a line"
    [ "$size" -le "$limit" ] && [ "$size" -gt $((limit - longest)) ] ||
        fail "$what: $size bytes kept, not the whole lines up to the limit"
}

# --- quorvel2 under a file size limit --------------------------------------------
for start in "" "$old"; do
    what="quorvel2 under a file size limit${start:+, into an old include file}"
    rm -f limited.inc
    [ -z "$start" ] || printf "$start" > limited.inc
    run_program "$bin/quorvel2" big.ans limited.inc logo bash -c 'ulimit -f 64 && exec "$0"'
    expect_report 61 216 "$what"
    check_cut_short "$what" limited.inc quorvel2.full "$start" "$limit"
    show_screen_on_failure
done

# --- past the first chunks ----------------------------------------------------------
# 32,000 lines of 198 bytes; a file size limit of 6 MiB. The chunks of
# 256 KiB the converter stores end at round offsets: the one that crosses
# the limit is stored once the statements reach 6.25 MiB, the next at
# 6.5 MiB.
LC_ALL=C awk 'BEGIN { for (n = 1; n <= 32000; n++) printf "line %05d \"q\" %s\r\n", n, sprintf("%0182d", n) }' > long.ans
# A line quorvel2's count takes, but too long for either program's statement.
too_long=$(head -c 32740 /dev/zero | tr '\0' 'l')
for program in quorvel quorvel2; do
    run_program "$bin/$program" long.ans "$program.long" logo
    [ "$STATUS" -eq 0 ] || fail "$program: the full conversion of long.ans ended with $STATUS"
    # fullthenlong.ans: the line whose statement ends past 6.7 MB made too
    # long (before the next chunk is handed over); as many lines as before,
    # for quorvel2's count.
    lines=$(head -c 6700000 "$program.long" | grep -c $'\r$')
    { head -n $((lines - 1)) long.ans; printf '%s\r\n' "$too_long"; tail -n +$((lines + 1)) long.ans; } > fullthenlong.ans
    for source in long.ans fullthenlong.ans; do
        what="$program under a file size limit, past its first chunks, from $source"
        rm -f limited.inc
        run_program "$bin/$program" "$source" limited.inc logo bash -c 'ulimit -f 6144 && exec "$0"'
        expect_report 61 216 "$what"
        check_cut_short "$what" limited.inc "$program.long" "" $((6 * 1024 * 1024))
        show_screen_on_failure
    done
done

# --- both programs on a full file system ---------------------------------------------
mkdir -p tiny
if mount -t tmpfs -o size=64k quorvel-full tiny 2>/dev/null; then
    cleanups+=("umount '$PWD/tiny'")
    for program in quorvel quorvel2; do
        for start in "" "$old"; do
            what="$program on a full file system${start:+, into an old include file}"
            rm -f tiny/*
            [ -z "$start" ] || printf "$start" > tiny/full.inc
            run_program "$bin/$program" big.ans tiny/full.inc logo
            expect_report 61 216 "$what"
            check_cut_short "$what" tiny/full.inc "$program.full" "$start" "$limit"
            show_screen_on_failure
        done
    done
    run_cleanups
else
    not_tried "mounting a small tmpfs does not work here: a really full file system is not tried"
fi
exit 0
