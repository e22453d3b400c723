#!/usr/bin/env bash
# The pane made smaller and then as large as before while quorview's paced
# show runs: the console keeps its size, and the terminal shows, cell for
# cell, the part of the memory console that fits, then all of it again;
# the cursor stands where it belongs. A key still ends the show.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"
tests=$(cd "$(dirname "$0")/.." && pwd)
cells=$TOOLS/quorview_cells

# The picture, then bytes that change no cell, so that the show goes on
# long after the picture is whole.
picture=$SCRATCH/picture.ans
LC_ALL=C tr -d '\032' <"$tests/ansi/fixtures/screen.ans" >"$picture"
for _ in $(seq 10000); do printf '\e[0m'; done >>"$picture"
full=$("$cells" draw "$picture" 80x25 full)

# The memory console's rows cut to COLUMNS by ROWS, in the form decode gives.
clipped() {  # COLUMNS ROWS
    local glyphs attributes
    head -n "$2" <<<"$full" | while IFS=$'\t' read -r glyphs attributes; do
        printf '%s\t%s\n' "${glyphs:0:$1}" "${attributes:0:$(($1 * 2))}"
    done
}
pane_cells() { screen -e -N | "$cells" decode; }
shows() { [ "$(pane_cells)" = "$1" ]; }
cursor_at() { [ "$(pane_format '#{cursor_x},#{cursor_y}')" = "$1" ]; }
resize() { tmux_ resize-window -t main -x "$1" -y "$2"; }

PANE_PROGRAM=quorview pane_run --baud 19200 "$picture"
wait_until "the whole picture" shows "$full"
cursor=$(pane_format '#{cursor_x},#{cursor_y}')

resize 50 12
wait_until "the picture cut to 50x12" shows "$(clipped 50 12)"
resize 80 25
wait_until "the whole picture again" shows "$full"
wait_until "the cursor where it was" cursor_at "$cursor"
press x
wait_for_end
expect_clean_end 0
exit 0
