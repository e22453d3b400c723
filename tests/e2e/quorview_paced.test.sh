#!/usr/bin/env bash
# --baud: a show takes at least the time the line would need for the
# file's bytes, ten bits a byte, and shows the same picture; in a terminal
# it is drawn as it comes, and a key, SIGINT or SIGTERM ends it at once with
# the terminal given back. Keys are read only from a terminal.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

# bytes | bits per second
timed=(
    "1200|4800"
    "40|160"
)
for case in "${timed[@]}"; do
    IFS='|' read -r bytes baud <<<"$case"
    file=$SCRATCH/timed.ans
    head -c "$bytes" /dev/zero | tr '\0' '\333' >"$file"
    start=${EPOCHREALTIME/./}
    "$BIN/quorview" --plain --baud "$baud" "$file" >"$SCRATCH/paced" </dev/null || fail "$case: exit status $?"
    took=$((${EPOCHREALTIME/./} - start))
    least=$((bytes * 10 * 1000000 / baud))
    ((took >= least)) || fail "$bytes bytes at $baud bit/s took ${took} us, less than ${least} us"
    "$BIN/quorview" --plain "$file" </dev/null | cmp -s - "$SCRATCH/paced" || fail "$case: the paced picture differs"
done

# A show of half an hour, one numbered line after the other.
long=$SCRATCH/long.ans
seq -f 'Line %05g' 20000 | sed 's/$/\r/' >"$long"

# Standard input from /dev/null, in the pane.
no_keys=$SCRATCH/no_keys.sh
printf '#!/bin/sh\nexec %q "$@" </dev/null\n' "$BIN/quorview" >"$no_keys"
chmod +x "$no_keys"

# what ends it | standard input | exit status
endings=(
    "key q|terminal|0"
    "key C-c|terminal|0"
    "key Escape|terminal|0"
    "signal TERM|terminal|143"
    "signal INT|terminal|130"
    "signal TERM|none|143"
    "signal INT|none|130"
)
for case in "${endings[@]}"; do
    IFS='|' read -r ending input status <<<"$case"
    program=quorview
    [ "$input" = none ] && program=$(realpath --relative-to="$BIN" "$no_keys")
    PANE_PROGRAM=$program pane_run --baud 1200 "$long"
    pid=$(program_pid)
    wait_for_text "Line 00003"
    if [ "$input" = none ]; then
        press q
        sleep 0.3
        [ ! -f "$RUN/status" ] || show_and_fail "$case: a key was read from a standard input that is no terminal"
    fi
    case $ending in
        key*) press "${ending#key }" ;;
        signal*) kill -s "${ending#signal }" "$pid" ;;
    esac
    wait_for_end
    expect_clean_end "$status"
    expect_plain_next
    # (A key typed while nothing reads it is echoed by the terminal below.)
    screen_has "Line 00001" || show_and_fail "$case: the picture is gone"
    screen_has "Line 20000" && show_and_fail "$case: the show went on to the end"
done
exit 0
