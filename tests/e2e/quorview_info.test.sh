#!/usr/bin/env bash
# quorview --info: the SAUCE record after the file's mark 26, one field a
# line on standard output, status 0; "no SAUCE record" for a file without
# one, also when "SAUCE00" ends a file that has no mark before it (the
# writer would draw it). The record never sets the console's size.
set -u
BIN=$1 SCRATCH=$2
fixtures=$(cd "$(dirname "$0")/../quorview/fixtures" && pwd)
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

with_record=$(cat <<'TEXT'
Title: Lighthouse menu
Author: Pendrick
Group: Tessaline
Date: 2024-05-17
File type: Character, ANSi
Width: 40 columns
Lines: 2
iCE colours: yes (no blinking: bright backgrounds)
Letter spacing: 9 pixels
Aspect ratio: legacy (stretched)
Font: IBM VGA
Comment: Drawn for the viewer's tests.
TEXT
)
# The record without the mark before it: drawn as text, so no record.
tr -d '\032' <"$fixtures/sauce.ans" >unmarked.ans

# file | standard output
cases=(
    "$fixtures/sauce.ans|$with_record"
    "$fixtures/tall.ans|no SAUCE record"
    "unmarked.ans|no SAUCE record"
)
for case in "${cases[@]}"; do
    file=${case%%|*} expected=${case#*|}
    "$BIN/quorview" --info "$file" >out.txt 2>err.txt
    status=$?
    [ "$status" = 0 ] || fail "--info $(basename "$file"): exit status $status"
    [ "$(cat out.txt)" = "$expected" ] || fail "--info $(basename "$file"): $(cat out.txt)"
    [ ! -s err.txt ] || fail "--info $(basename "$file"): standard error: $(cat err.txt)"
done

# The record says 40 columns; the console stays 80 wide, or --size's.
"$BIN/quorview" --plain "$fixtures/sauce.ans" >out.txt
[ "$(head -n 1 out.txt)" = "A screen with a SAUCE record, sixty columns wide, not forty!" ] ||
    fail "the record's width set the console's: $(cat out.txt)"
"$BIN/quorview" --plain --size 30x5 "$fixtures/sauce.ans" >out.txt
[ "$(head -n 1 out.txt)" = "A screen with a SAUCE record," ] || fail "--size 30x5: $(cat out.txt)"
[ "$failures" = 0 ]
