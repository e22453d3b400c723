#!/usr/bin/env bash
# Quorvel's fatal errors through the real program: the report on the screen,
# the exit status, and what the include file holds afterwards.
source "$(dirname "$0")/pipe_lib.sh"

printf 'A\r\nB\r\n' > logo.ans
mkdir -p folder/inside && printf 'x' > folder/inside/file.ans
head -c 32739 /dev/zero | tr '\0' 'q' > quotes.ans && printf '"\r\n' >> quotes.ans            # 32,751 quoted
{ printf 'A\r\n'; head -c 32731 /dev/zero | tr '\0' 's'; } > statement.ans                     # 32,751 in all
{ printf 'A\r\n'; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > line.ans
for i in $(seq 1 9000); do printf 'line %05d of a source that fills the disk\r\n' "$i"; done > big.ans
head -n 2500 big.ans > medium.ans
# The disk is full long before the line too long at the end is read.
{ cat big.ans; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > fullthenlong.ans

# The include files as the full conversions write them, for comparing.
full() { printf '%s\n' "$1" full.inc x | "$bin/quorvel" > /dev/null; mv full.inc "$2"; }
full big.ans big.full
full medium.ans medium.full

first='t$ = ""\r\n'
A='t$=t$+"A"+CHR$(13,10)\r\n'

# name | source | include | number | location | include afterwards (printf format,
# "absent": no file created at all, "same": the bytes it held before, or the
# full conversion it must be the start of) | how to run
cases=(
    "missing directory|logo.ans|nodir/logo.inc|76|211|absent|"
    "a directory as include file|logo.ans|folder|75|211|absent|"
    "a directory with a trailing backslash|logo.ans|folder\\|75|211|absent|"
    "the null device as include file|logo.ans|/dev/null|54|211|absent|"
    "a source pattern that passes the check|*.ANS|logo.inc|64|201|absent|"
    "a directory as source, trailing backslash|folder\\inside\\|logo.inc|75|201|absent|"
    "a quoted line too long|quotes.ans|logo.inc|15|221|$first|"
    "a statement too long|statement.ans|logo.inc|15|301|$first$A|"
    "a source line too long|line.ans|logo.inc|15|205|$first$A|"
    "the include file held by another run|logo.ans|held.inc|70|212|same|locked"
    "the include file is the source|logo.ans|logo.ans|70|213|same|"
    "the include file is the source by another name|logo.ans|./folder/../logo.ans|70|213|same|"
    "too many open files|logo.ans|logo.inc|67|211|absent|few-files"
    "the disk fills up mid-conversion|big.ans|logo.inc|61|216|big.full|small-disk"
    "the disk fills up at the last write|medium.ans|logo.inc|61|216|medium.full|small-disk"
    "the disk fills up, then a line too long|fullthenlong.ans|logo.inc|61|216|big.full|small-disk"
)

listing() { find . -path ./screen -prune -o -path ./answers -prune -o -print | sort; }

# Leaves only standard input, output and error open, so that a limit on
# open files counts the program's own.
close_inherited_files() {
    local fd
    for fd in $(ls /proc/$BASHPID/fd); do
        [ "$fd" -gt 2 ] && eval "exec $fd>&-"
    done
    return 0
}

# The run of one case: answers from a file, the screen into SCREEN.
run_case() {  # SOURCE INCLUDE HOW
    printf '%s\n' "$1" "$2" logo > answers
    case $3 in
        locked) flock "$2" "$bin/quorvel" < answers > screen ;;
        few-files) (close_inherited_files && ulimit -n 4 && exec "$bin/quorvel") < answers > screen ;;  # room for the source alone
        small-disk) (ulimit -f 64 && exec "$bin/quorvel") < answers > screen ;;  # 64 KiB
        *) "$bin/quorvel" < answers > screen ;;
    esac
    STATUS=$?
    SCREEN=$(cat screen)
}

# A disk that filled up leaves whole lines only: the start of the full
# conversion up to a line end, as near the limit as a line allows.
check_cut_short() {  # WHAT FILE FULL
    local size
    size=$(stat -c %s "$2")
    cmp -s "$2" <(head -c "$size" "$3") || fail "$1: not the start of the full conversion"
    [ "$(tail -c 2 "$2" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1: ends inside a line"
    [ "$size" -le 65536 ] && [ "$size" -gt $((65536 - 64)) ] || fail "$1: $size bytes kept, not the lines up to the limit"
}

for case in "${cases[@]}"; do
    IFS='|' read -r what source include number location after how <<< "$case"
    rm -f logo.inc held.inc
    [ "$how" = locked ] && printf 'old\r\n' > held.inc
    before=$( [ -f "$include" ] && od -c "$include" | md5sum)
    files=$(listing)
    run_case "$source" "$include" "$how"
    [ "$STATUS" -eq "$number" ] || fail "$what: exit status $STATUS, not $number"
    report="Error $number at pgm-ctr: $location"
    printf '%s\n' "$SCREEN" | grep -qxF "$report" || fail "$what: no row '$report'"
    printf '%s\n' "$SCREEN" | grep -qx 'Done!' && fail "$what: Done! shown"
    case $after in
        absent) [ "$(listing)" = "$files" ] || fail "$what: files were created" ;;
        same) [ "$(od -c "$include" | md5sum)" = "$before" ] || fail "$what: $include changed" ;;
        *.full) check_cut_short "$what" "$include" "$after" ;;
        *) cmp -s "$include" <(printf "$after") || { fail "$what: include file differs"; od -c "$include" | head; } ;;
    esac
    stop_on_failure
done
