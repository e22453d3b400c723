#!/usr/bin/env bash
# The pane made smaller and then as large as before while quorview's paced
# show runs: the console keeps its size, and the terminal shows, cell for
# cell, the part of the memory console that fits, then all of it again;
# the cursor stands where it belongs. A key still ends the show. The same
# while a converter's question waits, with an answer finished and the next
# question asked while the pane is small: it lands where it belongs.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/converter_lib.sh"
tests=$(cd "$(dirname "$0")/.." && pwd)
cells=$TOOLS/quorview_cells

# The picture, then bytes that change no cell, so that the show goes on
# long after the picture is whole.
picture=$SCRATCH/picture.ans
LC_ALL=C tr -d '\032' <"$tests/ansi/fixtures/screen.ans" >"$picture"
for _ in $(seq 10000); do printf '\e[0m'; done >>"$picture"
full=$("$cells" draw "$picture" 80x25 full)

# The memory console's rows (FULL, or the picture's) cut to COLUMNS by
# ROWS, in the form decode gives.
clipped() {  # COLUMNS ROWS [FULL]
    local glyphs attributes
    head -n "$2" <<<"${3:-$full}" | while IFS=$'\t' read -r glyphs attributes; do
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

# The converter's screen in the form decode gives: light grey on black in
# every cell.
converter_cells() {  # N TYPED
    local row grey
    grey=$(printf '07%.0s' $(seq 80))
    converter_screen quorvel "$1" "$2" 25 | while IFS= read -r row; do
        printf '%s%*s\t%s\n' "$row" $((80 - ${#row})) "" "$grey"
    done
}

PANE_PROGRAM=quorvel pane_run
wait_for_row 5 "${prompts[0]% }"
(cd "$RUN" && make_sample)
type_text "${answers[0]}"
press Enter
type_text sma
wait_until "quorvel: the second question" shows "$(converter_cells 2 sma)"
resize 50 12
wait_until "quorvel cut to 50x12" shows "$(clipped 50 12 "$(converter_cells 2 sma)")"
wait_until "quorvel cut: the cursor after the letters" cursor_at 37,5
type_text "ll.inc"
press Enter
wait_until "quorvel cut: the third question" shows "$(clipped 50 12 "$(converter_cells 3 "")")"
wait_until "quorvel cut: the cursor after the third prompt" cursor_at 34,6
resize 80 25
wait_until "quorvel whole again" shows "$(converter_cells 3 "")"
wait_until "quorvel: the cursor after the third prompt" cursor_at 34,6
type_text "${answers[2]}"
press Enter
wait_for_end
expect_clean_end 0
[ "$(screen | head -n 9)" = "$(converter_screen quorvel 4 "" 9)" ] || show_and_fail "quorvel: the final screen differs"
cmp -s "$RUN/small.inc" <(printf "${sample_include[quorvel]}") || show_and_fail "quorvel: the include file differs"
exit 0
