#!/usr/bin/env bash
# Every other signal whose default action ends the program and that can be
# caught, the crashes among them, sent while a question waits: the program
# dies of it, and the terminal is given back as it found it (checked from
# outside with stty -F on the pane's terminal as well as by the wrapper),
# the cursor shown and the next output on a fresh line.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

for signal in USR1 USR2 ALRM VTALRM PROF XCPU SEGV BUS FPE ILL TRAP SYS PWR STKFLT IO RTMIN RTMAX; do
    pane_run
    wait_for_row 3 "First :"
    type_text "abc"
    wait_for_row 3 "First : abc"
    kill -s "$signal" "$(program_pid)"
    wait_for_end
    [ "$(stty -F "$(pane_format '#{pane_tty}')" -g)" = "$(cat "$RUN/stty.before")" ] ||
        show_and_fail "SIG$signal: the terminal is not as before"
    expect_clean_end $((128 + $(kill -l "$signal")))
    wait_for_row 4 "NEXT"
    expect_plain_next
done
exit 0
