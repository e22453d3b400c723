#!/usr/bin/env bash
# In a real terminal: both programs sent SIGTERM and at once SIGSEGV at a
# random moment of a long conversion typed in the interactive mode. The
# run always ends, of one of the two signals (or converted whole), the
# terminal's settings are as before with the cursor shown, and the include
# file is its old bytes and whole lines of the conversion.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/whole_lines_lib.sh"
ulimit -c 0

prompt1="Full pathname to ANSI/ASCII file:"
declare -A prompt3=([quorvel]="String variable to create       :" [quorvel2]="String array to create          :")
LC_ALL=C awk 'BEGIN {
    for (i = 0; i < 200; i++) body = body sprintf("\033[0;3%dm\260\261\262 \"q\" ", i % 8)
    for (n = 1; n <= 32000; n++) printf "%05d %s\r\n", n, body
}' > "$SCRATCH/long.ans"
printf 'REM kept from before\r\n\x1aJUNK' > "$SCRATCH/old.inc"
kept=22

for program in quorvel quorvel2; do
    rm -f "$SCRATCH/full.inc"
    timed_run "$BIN/$program" "$SCRATCH/long.ans" "$SCRATCH/full.inc" logo 2>/dev/null ||
        fail "$program: the whole conversion failed"
    for try in 1 2 3 4 5 6; do
        PANE_PROGRAM=$program pane_run
        ln "$SCRATCH/long.ans" "$RUN/long.ans"
        cp "$SCRATCH/old.inc" "$RUN/run.inc"
        wait_for_row 5 "$prompt1"
        for answer in long.ans run.inc; do
            type_text "$answer"
            press Enter
        done
        type_text logo
        wait_for_row 7 "${prompt3[$program]} logo"
        pid=$(program_pid)
        press Enter
        sleep_until_random_moment "$TOOK"
        kill -s TERM "$pid" 2>/dev/null
        kill -s SEGV "$pid" 2>/dev/null
        what="$program, SIGTERM and SIGSEGV $DELAY us after the last answer (a conversion takes $TOOK us)"
        wait_until "the program to end ($what)" test -f "$RUN/status"
        status=$(cat "$RUN/status")
        echo "$what: status $status, $(stat -c %s "$RUN/run.inc") bytes"
        wrong=$(whole_lines_fault "$RUN/run.inc" "$SCRATCH/old.inc" "$kept" "$SCRATCH/full.inc" "$status" 143 139)
        [ -z "$wrong" ] || show_and_fail "$what: $wrong"
        cmp -s "$RUN/stty.before" "$RUN/stty.after" ||
            show_and_fail "$what: terminal settings changed: $(cat "$RUN/stty.before") -> $(cat "$RUN/stty.after")"
        [ "$(pane_format '#{cursor_flag}')" = 1 ] || show_and_fail "$what: the cursor is left hidden"
        rm -rf "$RUN"
    done
done
exit 0
