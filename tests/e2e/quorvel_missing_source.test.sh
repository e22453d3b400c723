#!/usr/bin/env bash
# A source that does not exist ends the run after the three answers, with
# the message, exit status 1, and no file opened or created.
source "$(dirname "$0")/pipe_lib.sh"

mkdir -p folder/inside
printf 'x' > .hidden
printf 'x' > folder/inside/file.ans
ln -s folder/inside linked

message="ANSI/ASCII file doesn't exist!"
third="String variable to create       : logo"
sources=("missing.ans" "folder" "folder/inside" "linked" ".hidden" "" "*.xyz" "folder/" "folder\\" "nodir/file.ans" "/dev/null")
before=$(find . | sort)
for source in "${sources[@]}"; do
    SCREEN=$(printf '%s\n' "$source" out.inc logo | "$bin/quorvel")
    STATUS=$?
    [ "$STATUS" -eq 1 ] || fail "'$source': exit status $STATUS"
    row=$(printf '%s\n' "$SCREEN" | grep -nxF "$third" | cut -d: -f1)
    [ -n "$row" ] || fail "'$source': the third question was not asked"
    [ "$(printf '%s\n' "$SCREEN" | sed -n "$((${row:-0} + 1))p")" = "$message" ] ||
        fail "'$source': the message is not on the row after the third answer"
    printf '%s\n' "$SCREEN" | grep -qx 'Done!' && fail "'$source': Done! shown"
    [ "$(find . | sort)" = "$before" ] || fail "'$source': a file was created"
    stop_on_failure
done
