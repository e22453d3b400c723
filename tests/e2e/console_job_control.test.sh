#!/usr/bin/env bash
# Stopped and continued from an interactive shell with job control (kill
# -TSTP or another stopping signal, then fg) while a converter's question
# waits with part of its answer typed, and while quorview's paced show runs:
# while stopped, the terminal has the settings it had before the run; after
# fg the whole screen is drawn again with the cursor after the typed
# letters, which are kept; the rest of the answers finish the run with the
# right include file, and the terminal is left as before. The show goes on
# and a key still ends it. Continued in the background (bg) first, the
# program stops again rather than draw over the shell, and fg then goes on
# as above. In bash, which puts a stopped job's terminal right itself, and
# in dash, which leaves it as the job did.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/converter_lib.sh"

stopped() { [ "$(proc_stat "$1" 3)" = T ]; }

# Stops the job, checks the terminal while it is stopped, and continues it
# in the foreground, after `bg` with BG (bash's wait returns once the job
# has stopped again).
stop_and_continue() {  # PID SIGNAL WHAT [BG]
    kill -s "$2" "$1"
    wait_until "$3: the job to stop" stopped "$1"
    wait_until "$3: the shell to take the terminal" foreground_is_shell
    [ "$(tty_settings)" = "$before" ] || show_and_fail "$3: stopped, the terminal is not as before the run"
    if [ -n "${4:-}" ]; then
        shell_command 'bg; wait %1; echo "waited=$?"'
        wait_for_text "waited=$((128 + $(kill -l TTIN)))"
        stopped "$1" || show_and_fail "$3: the job is not stopped after bg"
        [ "$(tty_settings)" = "$before" ] || show_and_fail "$3: after bg, the terminal is not as before the run"
    fi
    shell_command fg
}

# shell | program | the question stopped at | the letters typed | the
# signal | "bg" when continued in the background first
cases=(
    "bash|quorvel|1|sma|TSTP|"
    "bash|quorvel|3|lo|TSTP|"
    "bash|quorvel2|3|l|TSTP|"
    "bash|quorvel|2|small|TSTP|bg"
    "dash|quorvel|1|small.a|TSTP|"
    "dash|quorvel2|2|s|TTIN|"
    "dash|quorvel|3|log|TTOU|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r shell program question typed signal bg <<<"$case"
    SHELL_NAME=${shell/bash/} pane_shell
    (cd "$RUN" && make_sample)
    before=$(tty_settings)
    shell_command "$BIN/$program"
    pid=$(job_pid)
    wait_for_row 5 "${prompts[0]% }"
    for ((k = 1; k < question; k++)); do
        type_text "${answers[k - 1]}"
        press Enter
    done
    type_text "$typed"
    wait_for_row $((4 + question)) "$(prompt_of "$program" "$question")$typed"

    stop_and_continue "$pid" "$signal" "$case" "$bg"
    expected=$(converter_screen "$program" "$question" "$typed" 25)
    wait_until "$case: the whole screen again" eval '[ "$(screen)" = "$expected" ]'
    cursor=$(converter_cursor "$program" "$question" "$typed")
    wait_until "$case: the cursor after the typed letters" eval '[ "$(pane_format "#{cursor_x},#{cursor_y}")" = "$cursor" ]'

    finish_answers "$question" "$typed"
    status=$(job_status)
    [ "$status" = 0 ] || show_and_fail "$case: exit status $status"
    [ "$(screen | head -n 9)" = "$(converter_screen "$program" 4 "" 9)" ] || show_and_fail "$case: the final screen differs"
    cmp -s "$RUN/small.inc" <(printf "${sample_include[$program]}") || show_and_fail "$case: the include file differs"
    [ "$(tty_settings)" = "$before" ] || show_and_fail "$case: the terminal is not as before the run"
done

# quorview's paced show: a top row, then dots that take minutes, so that
# only the key can have ended it.
for shell in bash dash; do
    SHELL_NAME=${shell/bash/} pane_shell
    { printf 'Top\r\n'; head -c 5000 /dev/zero | tr '\0' .; } >"$RUN/show.ans"
    before=$(tty_settings)
    shell_command "$BIN/quorview --baud 300 show.ans"
    pid=$(job_pid)
    wait_for_text "Top"
    wait_for_text "..."
    stop_and_continue "$pid" TSTP "quorview in $shell"
    # Drawn again: the top row, dots, and nothing of the shell's.
    redrawn() { [ "$(screen_row 1)" = Top ] && [ -z "$(screen | sed 1d | grep -v '^\.*$')" ]; }
    wait_until "quorview in $shell: the picture drawn again" redrawn
    dots=$(screen_row 2)
    wait_until "quorview in $shell: the show to go on" eval '[ "$(screen_row 2)" != "$dots" ]'
    press q
    status=$(job_status)
    [ "$status" = 0 ] || show_and_fail "quorview in $shell: exit status $status"
    [ "$(tty_settings)" = "$before" ] || show_and_fail "quorview in $shell: the terminal is not as before the run"
done
exit 0
