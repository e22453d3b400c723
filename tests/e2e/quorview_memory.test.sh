#!/usr/bin/env bash
# quorview under an address-space limit (ulimit -v): memory that runs out
# is one line, "quorview: out of memory", and status 2, never the C++
# runtime's abort; a PNG image begun is removed.
set -u
bin=$1
work=$2
source "$(dirname "$0")/robust_lib.sh"
fresh_work

# The sanitizers reserve terabytes of address space at start.
if ldd "$bin/quorview" 2>/dev/null | grep -q libasan; then
    echo "SKIP: a sanitized build cannot run under ulimit -v"
    exit 77
fi

printf '\x1b[1;33;44mmenu\r\n' >menu.ans

# limit in KiB | arguments | file that must not be left
cases=(
    # The program starts in 5 MB, but the picture's buffers do not fit.
    "5000|--png low.png menu.ans|low.png"
)
for case in "${cases[@]}"; do
    IFS='|' read -r limit arguments left <<<"$case"
    # shellcheck disable=SC2086
    (ulimit -v "$limit"; exec "$bin/quorview" $arguments) >out 2>err </dev/null
    status=$?
    what="ulimit -v $limit, quorview $arguments"
    [ "$status" = 2 ] || fail "$what: exit status $status, expected 2 ($(cat err))"
    [ "$(cat err)" = "quorview: out of memory" ] || fail "$what: standard error: $(cat err)"
    [ -z "$left" ] || [ ! -e "$left" ] || fail "$what: $left was left behind"
done
exit $((failures > 0))
