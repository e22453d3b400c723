#!/usr/bin/env bash
# Quorvel through a pipe: the include file byte for byte, appending to old
# content, the end-of-file mark, the size warning and where "Done!" stands.
source "$(dirname "$0")/pipe_lib.sh"

# run ANSWER... : feeds the answers to quorvel; sets SCREEN and STATUS.
run() {
    SCREEN=$(printf '%s\n' "$@" | "$bin/quorvel")
    STATUS=$?
}

# The row below the one that is exactly $1, or "(none)".
row_after() {
    printf '%s\n' "$SCREEN" | awk -v row="$1" -v skip="${2:-1}" '
        found && --skip == 0 { print; done = 1; exit }
        $0 == row { found = 1 }
        END { if (!done) print "(none)" }'
}

# --- the worked example ------------------------------------------------------
printf 'Welcome to the board!\r\nPress "Y" to go on\r\n\r\nBye\x1a' > logo.ans
run logo.ans logo.inc logo
[ "$STATUS" -eq 0 ] || fail "worked example: exit status $STATUS"
example='t$ = ""\r\nt$=t$+"Welcome to the board!"+CHR$(13,10)\r\nt$=t$+"Press "+chr$(34)+"Y"+chr$(34)+" to go on"+CHR$(13,10)\r\nt$=t$+""+CHR$(13,10)\r\nt$=t$+"Bye"+CHR$(13,10)\r\nlogo$ = t$\r\n\r\n\r\n'
expect_include logo.inc "$example" "worked example"
for prompt in "Full pathname to ANSI/ASCII file: logo.ans" "Full pathname to .INC file      : logo.inc" \
              "String variable to create       : logo"; do
    printf '%s\n' "$SCREEN" | grep -qxF "$prompt" || fail "worked example: no row '$prompt'"
done
[ "$(row_after 'String variable to create       : logo')" = "" ] || fail "worked example: the row after the answers is not empty"
[ "$(row_after 'String variable to create       : logo' 2)" = "Done!" ] || fail "worked example: Done! is not two rows below the answers"
printf '%s\n' "$SCREEN" | grep -q 'too large' && fail "worked example: a size warning for a small file"

# --- appending -----------------------------------------------------------------
# old content (printf format) | what the file holds before the new lines
appending=(
    'old line\r\n|old line\r\n'
    'old line\r\n\x1a|old line\r\n'
    'old\x1atail beyond the mark|old'
    '\x1a\x1a|'
)
for case in "${appending[@]}"; do
    old=${case%%|*}
    kept=${case#*|}
    printf "$old" > append.inc
    run logo.ans append.inc logo
    [ "$STATUS" -eq 0 ] || fail "appending to '$old': exit status $STATUS"
    expect_include append.inc "$kept$example" "appending to '$old'"
done
run logo.ans logo.inc logo
expect_include logo.inc "$example$example" "a second run into the same file"

# --- sources and names ---------------------------------------------------------
# source bytes (printf format) | name typed | include file expected
conversions=(
    '|logo|t$ = ""\r\nlogo$ = t$\r\n\r\n\r\n'
    '\x1aBye\r\n|logo|t$ = ""\r\nlogo$ = t$\r\n\r\n\r\n'
    '\x1b[1;31mRed\xdb\r\n|menu$|t$ = ""\r\nt$=t$+"\x1b[1;31mRed\xdb"+CHR$(13,10)\r\nmenu$ = t$\r\n\r\n\r\n'
    'a\nb\rc|t$|t$ = ""\r\nt$=t$+"a\nb"+CHR$(13,10)\r\nt$=t$+"c"+CHR$(13,10)\r\nt$ = t$\r\n\r\n\r\n'
    'x|"my.name",rest|t$ = ""\r\nt$=t$+"x"+CHR$(13,10)\r\nmy.name$ = t$\r\n\r\n\r\n'
)
for case in "${conversions[@]}"; do
    IFS='|' read -r source name expected <<< "$case"
    printf "$source" > source.ans
    rm -f source.inc
    run source.ans source.inc "$name"
    [ "$STATUS" -eq 0 ] || fail "source '$source': exit status $STATUS"
    expect_include source.inc "$expected" "source '$source', name '$name'"
done

# The longest source line a statement can carry: 32,730 bytes.
head -c 32730 /dev/zero | tr '\0' 'x' > longest.ans
run longest.ans longest.inc logo
[ "$STATUS" -eq 0 ] || fail "longest line: exit status $STATUS"
[ "$(sed -n 2p longest.inc | tr -d '\r' | wc -c)" -eq 32751 ] || fail "longest line: statement is not 32,750 bytes"

# --- the size warning ----------------------------------------------------------
warning="ANSI/ASCII file is too large! Try separating it into more than one file."
for size in 32750 32751; do
    head -c "$size" /dev/zero | tr '\0' 'y' | fold -w 70 | sed 's/$/\r/' | head -c "$size" > "size$size.ans"
    [ "$(stat -c %s "size$size.ans")" -eq "$size" ] || fail "could not make a file of $size bytes"
    run "size$size.ans" "size$size.inc" big
    [ "$STATUS" -eq 0 ] || fail "size $size: exit status $STATUS"
    [ "$(tail -c 15 "size$size.inc" | tr -d '\r\n')" = 'big$ = t$' ] || fail "size $size: the conversion did not finish"
    answer="String variable to create       : big"
    if [ "$size" -eq 32750 ]; then
        printf '%s\n' "$SCREEN" | grep -qF "$warning" && fail "size 32750: a warning"
        [ "$(row_after "$answer" 2)" = "Done!" ] || fail "size 32750: Done! is not two rows below the answers"
    else
        [ "$(row_after "$answer")" = "$warning" ] || fail "size 32751: no warning below the answers"
        [ "$(row_after "$warning")" = "" ] || fail "size 32751: the row after the warning is not empty"
        [ "$(row_after "$warning" 2)" = "Done!" ] || fail "size 32751: Done! is not two rows below the warning"
    fi
done

stop_on_failure
