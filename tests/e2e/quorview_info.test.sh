#!/usr/bin/env bash
# quorview --info: the SAUCE record after the file's mark 26, one field a
# line on standard output, then what of it is applied, status 0; "no SAUCE
# record" for a file without one, also when "SAUCE00" ends a file that has
# no mark before it (the writer would draw it). The record's width and
# lines set the console's size, unless --size or --no-sauce says otherwise.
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
applied=$(cat <<'TEXT'
Console: 40x2
Blink bit: bright background (iCE colours)
Cell width: 9 pixels
TEXT
)
# The record without the mark before it: drawn as text, so no record.
tr -d '\032' <"$fixtures/sauce.ans" >unmarked.ans

# options | file | standard output
cases=(
    "|$fixtures/sauce.ans|$with_record
$applied"
    "--no-sauce|$fixtures/sauce.ans|$with_record
Applied: nothing (--no-sauce)"
    "--size 30x5|$fixtures/sauce.ans|$with_record
Console: 30x5 (--size)
${applied#*
}"
    "|$fixtures/tall.ans|no SAUCE record"
    "|unmarked.ans|no SAUCE record"
)
for case in "${cases[@]}"; do
    IFS='|' read -r options file _ <<<"$case"
    expected=${case#*|*|}
    # shellcheck disable=SC2086
    "$BIN/quorview" --info $options "$file" 2>err.txt | grep -v '^Font drawn: ' >out.txt
    status=${PIPESTATUS[0]}
    [ "$status" = 0 ] || fail "--info $(basename "$file"): exit status $status"
    [ "$(cat out.txt)" = "$expected" ] || fail "--info $(basename "$file"): $(cat out.txt)"
    [ ! -s err.txt ] || fail "--info $(basename "$file"): standard error: $(cat err.txt)"
done

# The record says 40 columns; --no-sauce keeps the door's 80, --size sets
# its own.
# options | the first line shown
widths=(
    "|A screen with a SAUCE record, sixty colu"
    "--no-sauce|A screen with a SAUCE record, sixty columns wide, not forty!"
    "--size 30x5|A screen with a SAUCE record,"
)
for case in "${widths[@]}"; do
    IFS='|' read -r options first <<<"$case"
    # shellcheck disable=SC2086
    "$BIN/quorview" --plain $options "$fixtures/sauce.ans" >out.txt
    [ "$(head -n 1 out.txt)" = "$first" ] || fail "'$options': $(cat out.txt)"
done
[ "$failures" = 0 ]
