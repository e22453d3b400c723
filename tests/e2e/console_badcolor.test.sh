#!/usr/bin/env bash
# A refused colour: the fatal error report, exit status 5, the terminal
# given back; the same as text when standard output is a file.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

pane_run badcolor
wait_for_end
expected="Bad colour next
Error 5 at pgm-ctr: 102
NEXT"
[ "$(screen)" = "$expected" ] || show_and_fail "screen differs, expected:
$expected"
expect_clean_end 5
expect_plain_next

"$TOOLS/console_host" badcolor </dev/null >"$SCRATCH/out"
status=$?
[ "$status" = 5 ] || fail "through a pipe: exit status $status, expected 5"
printf 'Bad colour next\nError 5 at pgm-ctr: 102\n' | cmp - "$SCRATCH/out" ||
    fail "through a pipe: output differs: $(cat -A "$SCRATCH/out")"
exit 0
