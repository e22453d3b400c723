# The check of an include file after a run that may have been cut short:
# sourced by the tests that end runs at random moments.

# whole_lines_fault FILE OLD KEPT FULL STATUS ENDED...: what is wrong with
# the include file FILE after a run that ended with STATUS, against OLD (the
# file before the run), the first KEPT bytes of which stay, and FULL (what
# the whole conversion adds). STATUS is 0 for a run that converted, with
# FILE then OLD's KEPT bytes and all of FULL, or one of ENDED (the statuses
# of the signals sent), with FILE exactly OLD or its KEPT bytes and the
# start of FULL cut at a CR LF. Prints nothing when all is well.
whole_lines_fault() {
    local file=$1 old=$2 kept=$3 full=$4 status=$5 size added
    shift 5
    size=$(stat -c %s "$file")
    added=$((size - kept))
    if [ "$status" -eq 0 ]; then
        [ "$added" -eq "$(stat -c %s "$full")" ] || echo "converted, but not the whole conversion added"
    elif ! printf '%s\n' "$@" | grep -qx "$status"; then
        echo "exit status $status"
        return
    fi
    cmp -s "$file" "$old" && return
    if [ "$added" -le 0 ]; then
        echo "$size bytes, neither the old file nor longer than its $kept bytes kept"
        return
    fi
    cmp -s -n "$kept" "$file" "$old" || echo "the old bytes changed"
    cmp -s -n "$added" -i "$kept:0" "$file" "$full" || echo "the new bytes are not the start of the whole conversion"
    [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || echo "ends inside a line"
}

# timed_run COMMAND...: runs it (a function too, in this shell) and sets
# TOOK to the microseconds it took; its status is timed_run's.
timed_run() {
    local started=${EPOCHREALTIME/./} status
    "$@"
    status=$?
    TOOK=$((${EPOCHREALTIME/./} - started))
    return "$status"
}

# sleep_until_random_moment TOOK: sleeps for a random part of TOOK
# microseconds, and sets DELAY to it.
sleep_until_random_moment() {
    DELAY=$((RANDOM * $1 / 32767))
    sleep "$(printf '%d.%06d' $((DELAY / 1000000)) $((DELAY % 1000000)))"
}
