#!/usr/bin/env bash
# Every write of quorview to standard output is checked: output cut short
# by a full disk (/dev/full), a file size limit or a closed pipe while
# SIGPIPE is ignored is one line on standard error and status 2, whatever
# was being written (a picture, an include file's picture, --help,
# --info). A pager that quits ends quorview with SIGPIPE, as it would cat.
set -u
BIN=$1 SCRATCH=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A picture of 30,000 rows: far more than any buffer or the limit below.
seq -f 'row %06g of a long screen' 30000 | sed 's/$/\r/' >long.ans
"$BIN/quorvel2" long.ans long.inc logo >/dev/null || fail "the conversion ended with $?"
sauce=$tests/quorview/fixtures/sauce.ans
q=$BIN/quorview
full="write error: disk full"
# what % command (run by bash, its output redirected) % message after "quorview: standard output: "
cases=(
    "--plain into /dev/full%'$q' --plain long.ans >/dev/full%$full"
    "colours into /dev/full%'$q' long.ans >/dev/full%$full"
    "an include into /dev/full%'$q' --plain long.inc >/dev/full%$full"
    "--help into /dev/full%'$q' --help >/dev/full%$full"
    "--info into /dev/full%'$q' --info '$sauce' >/dev/full%$full"
    "--info, no record, into /dev/full%'$q' --info long.ans >/dev/full%$full"
    "under ulimit -f 10%ulimit -f 10; '$q' --plain long.ans >limited.txt%write error: file too large"
    "a closed pipe, SIGPIPE ignored%trap '' PIPE; '$q' --plain long.ans | head -c 10 >/dev/null; exit \${PIPESTATUS[0]}%write error: broken pipe"
)
for case in "${cases[@]}"; do
    IFS='%' read -r what command message <<<"$case"
    bash -c "$command" 2>err.txt </dev/null
    status=$?
    [ "$status" = 2 ] || fail "$what: exit status $status"
    [ "$(wc -l <err.txt)" = 1 ] && grep -qxF "quorview: standard output: $message" err.txt ||
        fail "$what: standard error: $(cat err.txt)"
done
[ "$(stat -c %s limited.txt)" = 10240 ] || fail "under ulimit -f 10: $(stat -c %s limited.txt) bytes written"

# SIGPIPE keeps its default: a pager that quits ends quorview at once.
"$q" --plain long.ans 2>err.txt | head -n 1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = $((128 + 13)) ] || fail "a pager that quits: exit status $status, not SIGPIPE's"
[ ! -s err.txt ] || fail "a pager that quits: standard error: $(cat err.txt)"
[ "$failures" = 0 ]
