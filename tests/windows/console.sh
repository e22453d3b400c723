#!/usr/bin/env bash
# The Windows programs on wine's console in a terminal (a tmux pane), typed
# key by key, against the Linux build's in a pane of the same size: the
# screen row by row and cell by cell in colour, Backspace, Left, Esc and
# Ctrl-C (a character, code 3, in the questions), the include file, the
# exit status, and the terminal's settings as before the run; quorview's
# paced show ended by a key.
#   tests/windows/console.sh LINUX_BIN WINDOWS_BIN SCRATCH
set -u
command -v tmux >/dev/null || { echo "no tmux" >&2; exit 77; }
source "$(dirname "$0")/wine_lib.sh"
socket=quorvel-windows-$$
tm() { tmux -L "$socket" -f /dev/null "$@"; }
wine_cleanups='tm kill-server 2>/dev/null'

rm -rf "$work/console" && mkdir -p "$work/console/lin" "$work/console/win"
for side in lin win; do cp "$top/examples/menu.ans" "$top/tests/quorview/fixtures/tall.ans" "$work/console/$side/"; done
cd "$work/console" || exit 1

# start SIDE COMMAND: the command in a fresh 80x25 pane of its own in SIDE/,
# the terminal's settings kept before and after it, its status in SIDE/status.
start() {
    rm -f "$1/status"
    tm new-session -d -s "$1" -x 80 -y 25 \
        "cd '$work/console/$1' && stty -g > stty.before; clear; $2; echo \$? > status; stty -g > stty.after; sleep 600"
}
command_of() {  # SIDE PROGRAM ARGUMENTS...
    local side=$1 program=$2
    shift 2
    if [ "$side" = lin ]; then echo "$lin/$program $*"; else echo "$wine $win/$program.exe $*"; fi
}
screen() { tm capture-pane -p -t "$1"; }
wait_for() {  # SIDE TEXT
    local i
    for i in $(seq 1 400); do screen "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
    fail "$1: '$2' never on the screen"
    screen "$1" | sed 's/^/    | /'
    return 1
}
# The pane's terminal no longer echoing: the program's console has taken
# the keyboard. Wine's console turns the echo off about when the first
# question shows; a key typed before that is echoed by the terminal too,
# wherever its cursor stands.
wait_keyboard() {  # SIDE
    local tty i
    tty=$(tm display -p -t "$1" '#{pane_tty}')
    for i in $(seq 1 400); do stty -F "$tty" -a 2>/dev/null | grep -q -- ' -echo ' && return 0; sleep 0.05; done
    fail "$1: the terminal still echoes what is typed"
    return 1
}
wait_end() {
    local i
    for i in $(seq 1 400); do [ -s "$1/status" ] && return 0; sleep 0.05; done
    fail "$1: the program never ended"
    return 1
}
# keys SIDE KEY...: one key at a time, as typed; text given as "=text".
keys() {
    local side=$1
    shift
    for key; do
        if [ "${key#=}" != "$key" ]; then tm send-keys -t "$side" -l -- "${key#=}"; else tm send-keys -t "$side" "$key"; fi
        sleep 0.1
    done
}
# The screens of both panes compared, text and colours, cell by cell.
compare_screens() {  # WHAT
    tm capture-pane -p -e -t lin | "$here/cells.py" > lin.cells
    tm capture-pane -p -e -t win | "$here/cells.py" > win.cells
    diff lin.cells win.cells > cells.diff || { fail "$1: the screens differ"; head -8 cells.diff | sed 's/^/    | /'; }
}
finish() {  # WHAT
    local side
    for side in lin win; do wait_end $side; done
    compare_screens "$1, at the end"
    [ "$(cat lin/status)" = "$(cat win/status)" ] || fail "$1: status $(cat win/status) under wine, $(cat lin/status) on Linux"
    cmp -s win/stty.before win/stty.after || fail "$1: the terminal's settings changed under wine"
    tm kill-session -t lin
    tm kill-session -t win
}

for program in quorvel quorvel2; do
    rm -f lin/out.inc win/out.inc
    for side in lin win; do start $side "$(command_of $side $program)"; done
    for side in lin win; do
        wait_for $side "ANSI/ASCII file:" && wait_keyboard $side || continue
        keys $side =x C-c
        wait_for $side "file: x♥"
    done
    compare_screens "$program, Ctrl-C in a question"
    for side in lin win; do
        keys $side BSpace BSpace =menx BSpace =u.anz Left =s Enter
        wait_for $side ".INC file" && keys $side =out.inc Enter
        wait_for $side "to create" && keys $side =zz Escape =menu Enter
    done
    finish "$program typed key by key"
    cmp -s lin/out.inc win/out.inc || fail "$program typed key by key: the include files differ"
    ok "$program typed key by key"
done

for source in menu.ans tall.ans; do
    for side in lin win; do start $side "$(command_of $side quorview $source)"; done
    finish "quorview $source"
    ok "quorview $source on the console"
done

# quorview's paced show, at 50 bit/s far longer than the test, ended by a
# key: status 0 and the terminal as before. (The two builds stop at
# different bytes, so the screens are not compared.)
start win "$(command_of win quorview --baud 50 tall.ans)"
sleep 2
if [ -s win/status ]; then
    fail "quorview --baud 50: the show ended before a key"
else
    keys win =q
    if wait_end win; then
        [ "$(cat win/status)" = 0 ] || fail "quorview --baud 50 ended by a key: status $(cat win/status)"
        cmp -s win/stty.before win/stty.after || fail "quorview --baud 50: the terminal's settings changed under wine"
        ok "quorview --baud 50 ended by a key"
    fi
fi
tm kill-session -t win

finish_wine_tests
