#!/usr/bin/env bash
# Ended by a signal while it waits for a key, the program still gives the
# terminal back as it found it, leaves the next output on a fresh line, and
# dies of that signal: SIGQUIT and SIGABRT, which a crash raises, as well.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

for signal in TERM HUP INT QUIT ABRT; do
    pane_run
    wait_for_row 3 "First :"
    type_text "abc"
    wait_for_row 3 "First : abc"
    kill -s "$signal" "$(program_pid)"
    wait_for_end
    expect_clean_end $((128 + $(kill -l "$signal")))
    wait_for_row 4 "NEXT"
    expect_plain_next
done
exit 0
