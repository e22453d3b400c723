#!/usr/bin/env bash
# Every way a run in the argument mode can end short, through the real
# programs: the one line on standard error, the exit status, nothing on
# standard output, and the include file untouched (or absent, or holding
# whole lines only). Standard error sent to the include file is refused
# with 70, and then the message itself is all that reaches the file.
source "$(dirname "$0")/pipe_lib.sh"

printf 'A\r\nB\r\n' > logo.ans
cp logo.ans .hidden.ans
mkdir -p folder
{ printf 'A\r\n'; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > line.ans
printf 'old\r\n' > old.inc
# One KiB of whole lines, the most a size limit of one block lets a file
# hold; the limit leaves standard error (a file here too) room for its line.
{ head -c 1022 /dev/zero | tr '\0' 'k'; printf '\r\n'; } > full.inc

first='t$ = ""\r\n'
A='t$=t$+"A"+CHR$(13,10)\r\n'
rule='NAME holds an end-of-file mark (26), a CR or an LF, which would break the include file'

# what | program | source | include | name | status | standard error | include afterwards
# ("absent": no file created at all; "same": as it was; otherwise its bytes
# as a printf format) | how to run
cases=(
    "a missing source|quorvel|nosuch.ans|new.inc|logo|1|quorvel: nosuch.ans: ANSI/ASCII file doesn't exist!|absent|"
    "a directory as source|quorvel2|folder|new.inc|logo|1|quorvel2: folder: is a directory, not an ordinary file|absent|"
    "a device as source|quorvel|/dev/null|new.inc|logo|1|quorvel: /dev/null: is a device, FIFO or socket, not an ordinary file|absent|"
    "a hidden source|quorvel2|.hidden.ans|new.inc|logo|1|quorvel2: .hidden.ans: is a hidden file (its name begins with '.'), not an ordinary file|absent|"
    "a missing directory|quorvel|logo.ans|nodir/x.inc|logo|76|quorvel: nodir/x.inc: error 76 at pgm-ctr: 211: path not found|absent|"
    "a directory as include|quorvel2|logo.ans|folder|logo|75|quorvel2: folder: error 75 at pgm-ctr: 211: access denied|absent|"
    "the null device as include|quorvel|logo.ans|/dev/null|logo|54|quorvel: /dev/null: error 54 at pgm-ctr: 211: not a regular file (a device, FIFO or socket)|absent|"
    "a pattern as source|quorvel|*.ANS|new.inc|logo|64|quorvel: *.ANS: error 64 at pgm-ctr: 201: bad file name (empty, a wildcard, too long, or links in a loop)|absent|"
    "a source line too long|quorvel|line.ans|new.inc|logo|15|quorvel: line.ans: warning: ANSI/ASCII file is too large! Try separating it into more than one file.\\nquorvel: line.ans: error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes|$first$A|"
    "a source line too long, counted|quorvel2|line.ans|new.inc|logo|15|quorvel2: line.ans: error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes|absent|"
    "the include is the source|quorvel2|logo.ans|logo.ans|logo|70|quorvel2: logo.ans: error 70 at pgm-ctr: 213: the include file is the source itself|same|"
    "the include in use by another run|quorvel|logo.ans|old.inc|logo|70|quorvel: old.inc: error 70 at pgm-ctr: 212: in use by another run|same|locked"
    "the include is standard error|quorvel|logo.ans|old.inc|logo|70||old\\r\\n|stderr-to-include"
    "the disk full at once|quorvel|logo.ans|full.inc|logo|61|quorvel: full.inc: error 61 at pgm-ctr: 216: disk full|same|no-room"
)
# Each refused name, in both programs: nothing opened or created.
for program in quorvel quorvel2; do
    for name in $'logo\x1a' $'a\rb'; do
        cases+=("the name '$name'|$program|logo.ans|new.inc|$name|3|$program: $rule|absent|")
    done
done

listing() { find . -path ./out -prune -o -path ./err -prune -o -print | sort; }

for case in "${cases[@]}"; do
    IFS='|' read -r what program source include name status line after how <<< "$case"
    before=$( [ -f "$include" ] && od -c "$include" | md5sum)
    files=$(listing)
    case $how in
        locked) flock "$include" "$bin/$program" "$source" "$include" "$name" > out 2> err ;;
        stderr-to-include) { "$bin/$program" "$source" "$include" "$name" 2>> "$include"; } > out 2> err ;;
        no-room) (ulimit -f 1 && exec "$bin/$program" "$source" "$include" "$name") > out 2> err ;;
        *) "$bin/$program" "$source" "$include" "$name" > out 2> err ;;
    esac
    got=$?
    [ "$got" -eq "$status" ] || fail "$what: exit status $got, not $status"
    [ -s out ] && fail "$what: something on standard output"
    [ "$(cat err)" = "$(printf '%b' "$line")" ] || fail "$what: standard error '$(cat err)', not '$line'"
    case $after in
        absent) [ "$(listing)" = "$files" ] || fail "$what: files were created" ;;
        same) [ "$(od -c "$include" | md5sum)" = "$before" ] || fail "$what: $include changed" ;;
        *) cmp -s "$include" <(printf "$after") || { fail "$what: include file differs"; od -c "$include" | head; } ;;
    esac
    rm -f new.inc
    stop_on_failure
done
exit 0
