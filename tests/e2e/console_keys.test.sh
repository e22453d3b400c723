#!/usr/bin/env bash
# Typing into the console in a real terminal: raw mode during the run, the
# editing keys, the final screen and its colours, the terminal's settings
# afterwards and where the next output starts.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

pane_run
wait_for_row 3 "First :"
screen | grep -qF '#' && show_and_fail "cells from before the program show through"

tty=$(pane_format '#{pane_tty}')
settings=$(stty -F "$tty" -a) || fail "cannot read the settings of $tty"
for flag in -icanon -echo -isig -iexten -ixon -icrnl -istrip; do
    grep -qE -- "(^| )$flag( |$)" <<<"$settings" || fail "not in raw mode: $flag missing in: $settings"
done

# Backspace, the Left arrow, Ctrl-C as the character 3 and a character
# typed as UTF-8.
type_text "abX"
press BSpace
type_text "cd"
press Left
press C-c
type_text "é"
wait_for_row 3 "First : abc♥é"
[ "$(pane_format '#{cursor_x},#{cursor_y}')" = 13,2 ] ||
    show_and_fail "the cursor is at $(pane_format '#{cursor_x},#{cursor_y}'), not after the typed text"
press Enter
wait_for_row 4 "Second:"
type_text "zz"
wait_for_row 4 "Second: zz"
# Esc drops the whole line; what follows may come only once it has been
# taken as a key of its own.
press Escape
wait_for_row 4 "Second:"
type_text "ok, rest"
press Enter
wait_for_end

expected="Screen 80x25
░▒▓█ blocks ♥
First : abc♥é
Second: ok, rest
Got [abc♥é]
Got [ok]
Bye.
NEXT"
[ "$(screen)" = "$expected" ] || show_and_fail "final screen differs, expected:
$expected"
expect_clean_end 0
expect_plain_next

coloured=$(screen -e)
for part in $'\e[93m\e[44mScreen 80x25' $'\e[92m░▒▓█' $'\e[5m\e[31m♥'; do
    grep -qF -- "$part" <<<"$coloured" || fail "colours missing: $(printf '%q' "$part") in:
$(printf '%q' "$coloured")"
done
exit 0
