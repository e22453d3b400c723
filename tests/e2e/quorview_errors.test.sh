#!/usr/bin/env bash
# Every way quorview refuses: a wrong command line, a file it cannot show.
# Exit status 2, one line on standard error that names the problem, nothing
# on standard output, a terminal left as it was; --help is usage on
# standard output. No run changes anything on disk.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

work=$SCRATCH/work
rm -rf "$work"
mkdir -p "$work/folder"
cd "$work" || exit 1
printf '\x1b[1;33mmenu\r\n' >menu.ans
printf 'locked' >locked.ans
chmod 000 locked.ans
ln -s folder linked
mkfifo fifo.ans
# Root reads any file; the unreadable one is tried as nobody then.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

state_on_disk() { find "$work" -printf '%p %y %s %m %T@\n' | sort; }
before=$(state_on_disk)

hint=" (try quorview --help)"
# arguments | exit status | standard error (a pattern for grep -x)
cases=(
    "|2|quorview: no file given$hint"
    "--plain|2|quorview: no file given$hint"
    "menu.ans other.ans|2|quorview: one file at a time: 'menu.ans' and 'other.ans'$hint"
    "--bogus menu.ans|2|quorview: unknown option '--bogus'$hint"
    "menu.ans --baud|2|quorview: --baud needs a value$hint"
    "--baud 0 menu.ans|2|quorview: --baud wants .*, not '0'$hint"
    "--baud fast menu.ans|2|quorview: --baud wants .*, not 'fast'$hint"
    "--size 0x25 menu.ans|2|quorview: --size wants COLSxROWS, each from 1 to 255, not '0x25'$hint"
    "--size 80x256 menu.ans|2|quorview: --size wants COLSxROWS, each from 1 to 255, not '80x256'$hint"
    "--size 80 menu.ans|2|quorview: --size wants .*, not '80'$hint"
    "missing.ans|2|quorview: missing.ans: no such file"
    "menu.ans/inside|2|quorview: menu.ans/inside: no such file"
    "folder|2|quorview: folder: is a directory"
    "linked|2|quorview: linked: is a directory"
    "/proc/self/mem|2|quorview: /proc/self/mem: read failed: .*"
    "locked.ans|2|quorview: locked.ans: cannot be read: Permission denied"
    "--info /dev/urandom|2|quorview: /dev/urandom: is not an ordinary file (a device, FIFO or socket)"
    "--info /dev/zero|2|quorview: /dev/zero: is not an ordinary file (a device, FIFO or socket)"
    "--info fifo.ans|2|quorview: fifo.ans: is not an ordinary file (a device, FIFO or socket)"
    "--info folder|2|quorview: folder: is a directory"
    "--p menu.ans|2|quorview: option '--p' is ambiguous; possibilities: '--plain' '--png'$hint"
    "--plain=yes menu.ans|2|quorview: option '--plain' takes no value$hint"
)
for case in "${cases[@]}"; do
    IFS='|' read -r arguments status message <<<"$case"
    runner=()
    [ "$arguments" = locked.ans ] && runner=("${as_user[@]}")
    # shellcheck disable=SC2086
    timeout 10 "${runner[@]}" "$BIN/quorview" $arguments >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null
    got=$?
    [ "$got" = "$status" ] || fail "'$arguments': exit status $got, expected $status"
    [ ! -s "$SCRATCH/out" ] || fail "'$arguments': standard output: $(cat "$SCRATCH/out")"
    [ "$(wc -l <"$SCRATCH/err")" = 1 ] && grep -qx -- "$message" "$SCRATCH/err" ||
        fail "'$arguments': standard error: $(cat "$SCRATCH/err")"
done

"$BIN/quorview" --help >"$SCRATCH/out" 2>"$SCRATCH/err" || fail "--help: exit status $?"
[ ! -s "$SCRATCH/err" ] || fail "--help: standard error: $(cat "$SCRATCH/err")"
head -n 1 "$SCRATCH/out" | grep -q '^Usage: quorview ' || fail "--help: no usage line"
for option in --baud --size --plain --help; do
    grep -q -- "^  $option" "$SCRATCH/out" || fail "--help does not explain $option"
done
"$BIN/quorview" menu.ans >/dev/null || fail "a good run: exit status $?"
# --version in the GNU form; abbreviated, as getopt_long takes it.
"$BIN/quorview" --vers >"$SCRATCH/out" 2>"$SCRATCH/err" || fail "--vers: exit status $?"
[ "$(head -n 1 "$SCRATCH/out")" = "quorview 1.0" ] && grep -q '^License MIT' "$SCRATCH/out" ||
    fail "--version: $(cat "$SCRATCH/out")"

# In a terminal: a missing file leaves every cell as it was.
# arguments | standard error (a pattern for grep -x)
in_pane=(
    "--baud 300 $work/missing.ans|quorview: $work/missing.ans: no such file"
)
hashes=$(printf '%080d' 0 | tr 0 '#')
for case in "${in_pane[@]}"; do
    IFS='|' read -r arguments message <<<"$case"
    # shellcheck disable=SC2086
    PANE_PROGRAM=quorview pane_run $arguments
    wait_for_end
    expect_clean_end 2
    grep -qx -- "$message" "$RUN/wrapper.err" || show_and_fail "'$arguments' in a pane: standard error: $(cat "$RUN/wrapper.err")"
    [ "$(screen | grep -vx -e NEXT -e '' | sort -u)" = "$hashes" ] || show_and_fail "'$arguments' in a pane: the terminal was drawn on"
done

[ "$(state_on_disk)" = "$before" ] || fail "something changed on disk:
$(diff <(printf '%s\n' "$before") <(state_on_disk))"
exit 0
