#!/usr/bin/env bash
# Rows that scroll off the top of the console go into the terminal's
# scrollback in order, and the next output follows the last row.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

pane_run scroll 60
wait_for_end
expect_clean_end 0
history=$(screen -S -)
rows=$(grep '^Row' <<<"$history")
[ "$rows" = "$(seq -f 'Row %g' 60)" ] || show_and_fail "rows in the scrollback and on the screen:
$rows"
grep -qxF -A1 'Row 60' <<<"$history" && [ "$(grep -xF -A1 'Row 60' <<<"$history" | tail -1)" = NEXT ] ||
    show_and_fail "NEXT does not follow Row 60:
$history"
exit 0
