#!/usr/bin/env bash
# Rows that scroll off the top of the console go into the terminal's
# scrollback in order, and the next output follows the last row; the
# console takes the terminal's size, whatever it is.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

pane_run scroll 60
wait_for_end
expect_clean_end 0
history=$(screen -S -)
rows=$(grep '^Row' <<<"$history")
[ "$rows" = "$(seq -f 'Row %g' 60)" ] || show_and_fail "rows in the scrollback and on the screen:
$rows"
[ "$(grep -xF -A1 'Row 60' <<<"$history" | tail -n 1)" = NEXT ] ||
    show_and_fail "NEXT does not follow Row 60:
$history"

PANE_COLUMNS=60 PANE_ROWS=12 pane_run scroll 30
wait_for_end
expect_clean_end 0
rows=$(screen -S - | grep '^Row')
[ "$rows" = "$(seq -f 'Row %g' 30)" ] || show_and_fail "rows in a 60x12 pane:
$rows"

PANE_COLUMNS=100 PANE_ROWS=30 pane_run
wait_for_row 1 "Screen 100x30"
exit 0
