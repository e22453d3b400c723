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

# Without libpng or the console font no image is made at all.
"$bin/quorview" --png probe.png menu.ans 2>err
if grep -q 'built without libpng' err; then
    skip_test "quorview is built without libpng (apt-get install libpng-dev zlib1g-dev, then make test)"
fi
if grep -q 'font .* is missing' err; then
    skip_test "$(cat err) (apt-get install console-data)"
fi
rm -f probe.png

# From limits the program cannot start in to ones it runs in: each run is
# a PNG image, or "out of memory" with no image left, or a start that
# fails before the program runs (SIGSEGV, nothing said); at least one is
# the program's own refusal.
refusals=0
for limit in $(seq 1000 250 8000); do
    rm -f low.png
    # The outer shell's own word for a child's SIGSEGV goes nowhere.
    { (ulimit -v "$limit"; exec "$bin/quorview" --png low.png menu.ans) >out 2>err </dev/null; } 2>/dev/null
    status=$?
    what="ulimit -v $limit, quorview --png"
    case $status in
    0) [ -s low.png ] && [ ! -s err ] || fail "$what: status 0 without a whole image ($(cat err))" ;;
    2) [ "$(cat err)" = "quorview: out of memory" ] || fail "$what: standard error: $(cat err)"
       [ ! -e low.png ] || fail "$what: low.png was left behind"
       refusals=$((refusals + 1)) ;;
    139) [ ! -s err ] || fail "$what: a failed start said: $(cat err)" ;;
    *) fail "$what: exit status $status ($(cat err))" ;;
    esac
done
[ "$refusals" -gt 0 ] || fail "no limit made quorview refuse for want of memory"
exit $((failures > 0))
