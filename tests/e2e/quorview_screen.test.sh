#!/usr/bin/env bash
# quorview shows a file exactly as the memory console holds it after the
# same bytes: in a real terminal every cell with its colours, the rows that
# scrolled off in the scrollback before the screen, the next output below
# the picture; through a pipe the same rows as text with colours, or
# --plain without. Nothing after the first mark 26 is ever shown.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"
tests=$(cd "$(dirname "$0")/.." && pwd)
screen_ans=$tests/ansi/fixtures/screen.ans
tall_ans=$tests/quorview/fixtures/tall.ans
cells=$TOOLS/quorview_cells

# The memory console's rows after the bytes of FILE before its first mark
# 26, in the FORM quorview_cells draws.
drawn() {  # FILE SIZE FORM
    local mark prefix=$SCRATCH/prefix.ans
    mark=$(LC_ALL=C grep -obaU $'\x1a' "$1" | head -n 1 | cut -d: -f1)
    if [ -n "$mark" ]; then head -c "$mark" "$1" >"$prefix"; else cp "$1" "$prefix"; fi
    "$cells" draw "$prefix" "$2" "$3"
}

# Fails unless the two texts are the same, showing where they differ.
same_rows() {  # WHAT EXPECTED GOT
    [ "$2" = "$3" ] && return 0
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -n 20 >&2
    show_and_fail "$1: rows differ (< memory console, > shown)"
}

# The pane's rows from the top of its scrollback, as cells, up to the row
# before NEXT; left out are the rows of '#' that clearing the terminal
# pushed into the scrollback.
shown_in_pane() {
    screen -e -N -S - | "$cells" decode |
        awk -F'\t' 'top && $1 ~ /^#+$/ { next } { top = 0 } /^NEXT\t/ { exit } { print }' top=1
}

# The door's console is 80x25 whatever the terminal's size.
# fixture | options | the pane's size | the console's size
in_terminal=(
    "$screen_ans||80x25|80x25"
    "$tall_ans||80x25|80x25"
    "$screen_ans||100x30|80x25"
    "$tall_ans||120x40|80x25"
    "$tall_ans|--size 40x12|80x25|40x12"
    "$tall_ans|--size 100x30|120x40|100x30"
)
for case in "${in_terminal[@]}"; do
    IFS='|' read -r fixture options pane size <<<"$case"
    what="$(basename "$fixture") $options in a ${pane} pane"
    # shellcheck disable=SC2086
    PANE_COLUMNS=${pane%x*} PANE_ROWS=${pane#*x} PANE_PROGRAM=quorview pane_run $options "$fixture"
    wait_for_end
    expect_clean_end 0
    expect_plain_next
    shown=$(shown_in_pane)
    expected=$(drawn "$fixture" "$size" full)
    count=$(printf '%s\n' "$shown" | wc -l)
    (( count >= $(drawn "$fixture" "$size" visible | wc -l) )) || show_and_fail "$what: the picture is cut short"
    same_rows "$what" "$(printf '%s\n' "$expected" | head -n "$count")" "$shown"
    ! screen -S - | grep -qE 'HIDDEN|GONE' || show_and_fail "$what: bytes after the mark are shown"
done

# A terminal smaller than the console shows its top-left corner: the
# first rows of the screen, each cut at the terminal's width.
printf '%s\r\n' "$(printf 'abcdefghij%.0s' 1 2 3 4 5 6 7)" row2 row3 >"$SCRATCH/wide.ans"
PANE_COLUMNS=60 PANE_ROWS=20 PANE_PROGRAM=quorview pane_run --plain "$SCRATCH/wide.ans"
wait_for_end
expect_clean_end 0
[ "$(screen_row 1)" = "$(printf 'abcdefghij%.0s' 1 2 3 4 5 6)" ] && [ "$(screen_row 2)" = row2 ] ||
    show_and_fail "an 80x25 console in a 60x20 pane: not its top-left corner"

# fixture | options | the console's size
through_pipe=(
    "$screen_ans||80x25"
    "$tall_ans||80x25"
    "$tall_ans|--size 40x12|40x12"
    "$tall_ans|--size 132x50|132x50"
)
out=$SCRATCH/out
for case in "${through_pipe[@]}"; do
    IFS='|' read -r fixture options size <<<"$case"
    what="$(basename "$fixture") $options through a pipe"
    # shellcheck disable=SC2086
    "$BIN/quorview" $options "$fixture" </dev/null | cat >"$out"
    [ "${PIPESTATUS[0]}" = 0 ] || fail "$what: exit status ${PIPESTATUS[0]}"
    same_rows "$what" "$(drawn "$fixture" "$size" visible)" "$("$cells" decode <"$out")"
    ! grep -qv $'\e\\[0m$' "$out" || fail "$what: a row does not end with a reset"
    # shellcheck disable=SC2086
    "$BIN/quorview" --plain $options "$fixture" >"$out" </dev/null || fail "$what --plain: exit status $?"
    drawn "$fixture" "$size" plain | cmp -s - "$out" || fail "$what --plain: the text differs:
$(cat "$out")"
    ! grep -qE 'HIDDEN|GONE' "$out" || fail "$what: bytes after the mark are shown"
done
exit 0
