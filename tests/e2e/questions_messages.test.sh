#!/usr/bin/env bash
# The interactive mode's messages besides the screen's own, through the real
# programs with the answers through a pipe and the screen as text. A name
# that would break the include file (the mark 26 in it): the message on the
# row below the answers, status 3, nothing on standard error, no file
# created or changed. A fatal
# error: the screen's report as ever, and with standard error not the
# screen (a file here), the same error explained there in one line.
source "$(dirname "$0")/pipe_lib.sh"

printf 'A\r\nB\r\n' > logo.ans
printf 'old\r\n' > old.inc
mkdir -p folder
{ printf 'A\r\n'; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > line.ans
refused="Name refused! It holds an end-of-file mark, a CR or an LF."
declare -A third=([quorvel]="String variable to create       :" [quorvel2]="String array to create          :")

listing() { find . -path ./out -prune -o -path ./err -prune -o -print | sort; md5sum old.inc; }
# The row below the one that starts with TEXT.
row_below() { printf '%s\n' "$SCREEN" | sed -n "/^$(printf '%s' "$1" | sed 's/[]$.*[\^/]/\\&/g')/{n;p;q}"; }

# --- refused names ------------------------------------------------------------------
for program in quorvel quorvel2; do
    for include in old.inc new.inc; do
        for name in $'logo\x1a' $'\x1a'; do
            what="$program, the name '$name' into $include"
            files=$(listing)
            SCREEN=$(printf '%s\n' logo.ans "$include" "$name" | "$bin/$program" 2> err)
            STATUS=$?
            [ "$STATUS" -eq 3 ] || fail "$what: exit status $STATUS, not 3"
            [ "$(row_below "${third[$program]}")" = "$refused" ] ||
                fail "$what: the row below the answers is '$(row_below "${third[$program]}")'"
            printf '%s\n' "$SCREEN" | grep -qx 'Done!' && fail "$what: Done! shown"
            [ -s err ] && fail "$what: something on standard error: $(cat err)"
            [ "$(listing)" = "$files" ] || fail "$what: a file was created or changed"
            stop_on_failure
        done
    done
done

# --- a fatal error, also on standard error ------------------------------------------
# program | source | include | the screen's report | standard error's line
cases=(
    "quorvel|logo.ans|nodir/x.inc|Error 76 at pgm-ctr: 211|quorvel: nodir/x.inc: error 76 at pgm-ctr: 211: path not found"
    "quorvel2|logo.ans|nodir/é.inc|Error 76 at pgm-ctr: 211|quorvel2: nodir/é.inc: error 76 at pgm-ctr: 211: path not found"
    "quorvel|logo.ans|folder|Error 75 at pgm-ctr: 211|quorvel: folder: error 75 at pgm-ctr: 211: access denied"
    "quorvel2|logo.ans|logo.ans|Error 70 at pgm-ctr: 213|quorvel2: logo.ans: error 70 at pgm-ctr: 213: the include file is the source itself"
    "quorvel|line.ans|new.inc|Error 15 at pgm-ctr: 205|quorvel: line.ans: error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes"
    "quorvel2|logo.ans|/dev/null|Error 54 at pgm-ctr: 211|quorvel2: /dev/null: error 54 at pgm-ctr: 211: not a regular file (a device, FIFO or socket)"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program source include report line <<< "$case"
    what="$program, $source into $include"
    SCREEN=$(printf '%s\n' "$source" "$include" logo | "$bin/$program" 2> err)
    STATUS=$?
    number=${report#Error }
    [ "$STATUS" -eq "${number%% *}" ] || fail "$what: exit status $STATUS"
    printf '%s\n' "$SCREEN" | grep -qxF "$report" || fail "$what: no '$report' on the screen"
    printf '%s\n' "$SCREEN" | grep -qF "${line##*: }" && fail "$what: the words on the screen"
    [ "$(cat err)" = "$line" ] || fail "$what: standard error '$(cat err)', not '$line'"
    rm -f new.inc
    stop_on_failure
done
exit 0
