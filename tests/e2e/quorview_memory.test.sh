#!/usr/bin/env bash
# quorview under an address-space limit (ulimit -v): memory that runs out
# is one line ("quorview: out of memory", or libpng's words) and status 2,
# never the C++ runtime's abort; a PNG image begun is removed. An include file's preview
# takes no more memory for a long file than for a short one.
source "$(dirname "$0")/robust_lib.sh" "$@"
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
    skip_test "quorview is built without libpng (Debian: apt-get install libpng-dev zlib1g-dev, then make test)"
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
    # Memory that libpng or zlib found short is said in their words.
    2) grep -qxE "quorview: (out of memory|menu.ans: libpng failed: insufficient memory)" err ||
           fail "$what: standard error: $(cat err)"
       [ ! -e low.png ] || fail "$what: low.png was left behind"
       refusals=$((refusals + 1)) ;;
    139) [ ! -s err ] || fail "$what: a failed start said: $(cat err)" ;;
    *) fail "$what: exit status $status ($(cat err))" ;;
    esac
done
[ "$refusals" -gt 0 ] || fail "no limit made quorview refuse for want of memory"

# A 40 MB include file, one variable of 30 MB, shown in 20 MB of address
# space: its statements are evaluated as they are read, and its text read
# again, never held.
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "\033[1;3%dm line %d, \"quoted\" \333\333 and more\r\n", i % 8, i }' >long.ans
"$bin/quorvel" long.ans long.inc long >/dev/null 2>&1 || fail "quorvel long.ans: exit status $?"
for form in --plain ""; do
    # shellcheck disable=SC2086
    { (ulimit -v 20000; exec "$bin/quorview" $form long.inc) >inc.txt 2>err </dev/null; } 2>/dev/null
    status=$?
    [ "$status" = 0 ] || fail "a 40 MB include in 20 MB, $form: exit status $status ($(cat err))"
    grep -q '^quorview: long.inc: warning: long\$ holds ' err || fail "a 40 MB include, $form: standard error: $(cat err)"
done
"$bin/quorview" --plain long.ans | cmp -s - <("$bin/quorview" --plain long.inc 2>/dev/null) ||
    fail "a 40 MB include: not the text of its source"
exit $((failures > 0))
