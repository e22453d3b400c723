#!/usr/bin/env bash
# `quorvel > file` typed at a terminal: the screen is drawn on the terminal
# while the answers are typed, and the file gets the text of the final
# screen alone, as from a pipe; the include file is right and the terminal
# is left as before.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/converter_lib.sh"

for program in quorvel quorvel2; do
    pane_shell
    (cd "$RUN" && make_sample)
    before=$(tty_settings)
    shell_command "$BIN/$program >screen.txt"
    wait_for_row 5 "${prompts[0]% }"
    type_text "${answers[0]}"
    press Enter
    type_text "${answers[1]}"
    press Enter
    type_text "lo"
    expected=$(converter_screen "$program" 3 lo 25)
    wait_until "$program: the screen on the terminal" eval '[ "$(screen)" = "$expected" ]'
    cursor=$(converter_cursor "$program" 3 lo)
    [ "$(pane_format '#{cursor_x},#{cursor_y}')" = "$cursor" ] || show_and_fail "$program: the cursor is not after the typed letters"
    [ ! -s "$RUN/screen.txt" ] || show_and_fail "$program: output in the file before the end"
    finish_answers 3 lo
    status=$(job_status)
    [ "$status" = 0 ] || show_and_fail "$program: exit status $status"
    final=$(converter_screen "$program" 4 "" 9)
    [ "$(screen | head -n 9)" = "$final" ] || show_and_fail "$program: the final screen differs on the terminal"
    cmp -s "$RUN/screen.txt" <(printf '%s\n' "$final") || show_and_fail "$program: the file holds
$(cat -A "$RUN/screen.txt")"
    cmp -s "$RUN/small.inc" <(printf "${sample_include[$program]}") || show_and_fail "$program: the include file differs"
    [ "$(tty_settings)" = "$before" ] || show_and_fail "$program: the terminal is not as before the run"
done
exit 0
