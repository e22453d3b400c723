# Helpers for the end-to-end tests that run a program in a real terminal:
# a private tmux server with one 80x25 pane, typing into it, reading it.
# Sourced by a *.test.sh script after it has set BIN (the programs' folder),
# SCRATCH (its scratch folder) and, when it runs a test program, TOOLS (the
# test programs' folder; the programs' folder when not given).

command -v tmux > /dev/null ||
    { echo "SKIP: tmux is not installed; this test runs the programs in its terminal (Debian: apt-get install tmux)"; exit 77; }
unset TMUX
export LANG=C.UTF-8 LC_ALL=C.UTF-8
TMUX_RUNS=0
TMUX_SOCKET=
TMUX_SOCKET_PATH=
BIN=$(cd "$BIN" && pwd) || exit 1
TOOLS=$(cd "${TOOLS:-$BIN}" && pwd) || exit 1
mkdir -p "$SCRATCH"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tmux_() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }

# The server leaves its socket behind when it is killed.
pane_stop() {
    [ -n "$TMUX_SOCKET" ] || return 0
    tmux_ kill-server 2>/dev/null
    [ -z "$TMUX_SOCKET_PATH" ] || rm -f "$TMUX_SOCKET_PATH"
    TMUX_SOCKET= TMUX_SOCKET_PATH=
}

# A fresh folder of SCRATCH for the next run, in RUN.
new_run() {
    TMUX_RUNS=$((TMUX_RUNS + 1))
    RUN=$SCRATCH/run$TMUX_RUNS
    rm -rf "$RUN"
    mkdir -p "$RUN"
}

# Runs `console_host ARGS...` from TOOLS (or the program of BIN that
# PANE_PROGRAM names) in a fresh pane (80x25, or PANE_COLUMNS by PANE_ROWS
# when set), from a wrapper that keeps the terminal's settings (stty -g)
# before and after the run, the program's pid and its exit status in RUN (a
# folder of SCRATCH, and the program's working folder), and prints NEXT
# when the program has ended, where a shell prompt would come. Before the
# program starts, every cell of the pane shows '#'.
pane_run() {
    new_run
    cat >"$RUN/wrapper.sh" <<'EOF'
run=$1 columns=$2 rows=$3
shift 3
cd "$run" || exit 1
stty -g >stty.before
for row in $(seq "$rows"); do
    printf "%0${columns}d" 0 | tr 0 '#'
    [ "$row" = "$rows" ] || printf '\n'
done
exec 2>wrapper.err
bash -c 'echo $$ >pid; exec "$@"' host "$@"
echo $? >status.new
stty -g >stty.after
printf 'NEXT\n'
mv status.new status
exec sleep 3600
EOF
    pane_stop
    TMUX_SOCKET="quorvel-e2e-$$-$TMUX_RUNS"
    trap pane_stop EXIT
    local columns=${PANE_COLUMNS:-80} rows=${PANE_ROWS:-25}
    local program=$TOOLS/console_host
    [ -z "${PANE_PROGRAM:-}" ] || program=$BIN/$PANE_PROGRAM
    tmux_ new-session -d -x "$columns" -y "$rows" -s main \
        bash "$RUN/wrapper.sh" "$RUN" "$columns" "$rows" "$program" "$@" ||
        fail "tmux did not start"
    TMUX_SOCKET_PATH=$(pane_format '#{socket_path}')
}

# Starts an interactive shell with job control (bash, or the one SHELL_NAME
# names) in a fresh pane (80x25, or PANE_COLUMNS by PANE_ROWS), working in
# RUN, a new folder of SCRATCH, with the prompt "$ " and no line editing, so
# that while it waits the terminal keeps the settings it had. Commands are
# typed into it with shell_command once foreground_is_shell.
pane_shell() {
    new_run
    pane_stop
    TMUX_SOCKET="quorvel-e2e-$$-$TMUX_RUNS"
    trap pane_stop EXIT
    local shell=(bash --norc --noprofile --noediting -i)
    [ -z "${SHELL_NAME:-}" ] || shell=("$SHELL_NAME" -i)
    tmux_ new-session -d -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" -s main -c "$RUN" \
        env PS1='$ ' HISTFILE=/dev/null "${shell[@]}" || fail "tmux did not start"
    TMUX_SOCKET_PATH=$(pane_format '#{socket_path}')
    wait_for_row 1 '$'
}

shell_command() { type_text "$1"; press Enter; }
# The process group in the foreground of the pane's terminal: the shell's,
# or the job's it runs (a program run alone: the program's pid).
foreground_group() { proc_stat "$(pane_format '#{pane_pid}')" 8; }
# Field N of /proc/PID/stat, from 3 (the state) on.
proc_stat() {
    local stat fields
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    read -ra fields <<<"${stat##*) }"
    echo "${fields[$2 - 3]}"
}
foreground_is_shell() { [ "$(foreground_group)" = "$(pane_format '#{pane_pid}')" ]; }
job_pid() {
    wait_until "the job to take the terminal" eval '! foreground_is_shell'
    foreground_group
}
tty_settings() { stty -F "$(pane_format '#{pane_tty}')" -g; }
# Once the job has ended and the shell waits again: the job's exit status.
job_status() {
    wait_until "the shell to take the terminal back" foreground_is_shell
    shell_command 'echo "status=$?"'
    wait_until "the job's exit status" eval 'screen | grep -q "^status=[0-9]*$"'
    screen | sed -n 's/^status=//p' | tail -n 1
}

screen() { tmux_ capture-pane -p -t main "$@"; }
screen_row() { screen | sed -n "${1}p"; }
type_text() { tmux_ send-keys -t main -l -- "$1"; }
press() { tmux_ send-keys -t main "$@"; }
pane_format() { tmux_ display-message -p -t main "$1"; }

show_and_fail() {
    echo "--- screen:" >&2
    screen >&2
    [ -s "$RUN/wrapper.err" ] && { echo "--- stderr:" >&2; cat "$RUN/wrapper.err" >&2; }
    fail "$@"
}

# Polls (for at most 10 seconds) until the command succeeds.
wait_until() {
    local what=$1 deadline=$((SECONDS + 10))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || show_and_fail "timed out waiting for $what"
        sleep 0.05
    done
}

screen_has() { screen | grep -qF -- "$1"; }
row_is() { [ "$(screen_row "$1")" = "$2" ]; }
wait_for_text() { wait_until "'$1' on the screen" screen_has "$1"; }
wait_for_row() { wait_until "row $1 to read '$2'" row_is "$1" "$2"; }
wait_for_end() { wait_until "the program to end" test -f "$RUN/status"; }
program_pid() { wait_until "the program to start" test -s "$RUN/pid"; cat "$RUN/pid"; }

# After the end: the exit status, the terminal's settings as before, a
# visible cursor.
expect_clean_end() {
    local status
    status=$(cat "$RUN/status")
    [ "$status" = "$1" ] || show_and_fail "exit status $status, expected $1"
    cmp -s "$RUN/stty.before" "$RUN/stty.after" ||
        show_and_fail "terminal settings changed: $(cat "$RUN/stty.before") -> $(cat "$RUN/stty.after")"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || show_and_fail "the cursor is left hidden"
}

# The row that reads NEXT carries no colours of the program's.
expect_plain_next() {
    local line
    line=$(screen -e | grep -F NEXT)
    line=${line//$'\e[39m'/}
    line=${line//$'\e[49m'/}
    line=${line//$'\e[0m'/}
    [ "$line" = NEXT ] || show_and_fail "the next output is coloured: $(printf '%q' "$line")"
}
