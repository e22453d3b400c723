#!/usr/bin/env bash
# Both programs when memory runs out. A run refused memory at any of its
# allocations from its main on (the fault builds, fault_host.h, refusing
# every allocation from the Nth on) converts, having done without it, or
# ends with "Error 7 at pgm-ctr: 501" on its screen and status 7, on
# standard error (a file here, not the screen) at most the same error in
# words and never a C++ runtime message or an abort, and the include file
# untouched. And under an address-space limit (ulimit -v) too small for a
# run, the largest limit under which it does not convert ends it the same
# way, or, too small for the C library's own start, ends it before the
# program begins, with nothing said and nothing touched. That limit is
# found by stepping down from one the run fits in, as the memory a start
# takes differs from machine to machine.
set -u
BIN=$(cd "$1" && pwd) SCRATCH=$2
TOOLS=$(cd "${3:-$1}" && pwd) || exit 1
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'A\r\nB\r\n' > source.ans
printf 'old\r\n' > old.inc

# PROGRAM [PLAN]: the answers through a pipe, into a copy of the old file.
run() {
    printf 'old\r\n' > old.inc
    # The shell's own word for a run that a signal ended goes nowhere.
    { printf 'source.ans\nold.inc\nname\n' | "$@" > screen.txt 2> errors.txt; } 2>/dev/null
}

expect_error_7() {  # PROGRAM STATUS WHAT
    (($2 == 7)) || fail "$3: status $2, expected 7; stderr: $(head -c 300 errors.txt)"
    # Written without the console when the console itself cannot go on.
    tr -d '\r' < screen.txt | grep -qxF 'Error 7 at pgm-ctr: 501' || fail "$3: no report on the screen: $(cat screen.txt)"
    [ ! -s errors.txt ] || cmp -s errors.txt <(echo "$1: error 7 at pgm-ctr: 501: out of memory") ||
        fail "$3: standard error: $(head -c 300 errors.txt)"
    cmp -s old.inc <(printf 'old\r\n') || fail "$3: the include file changed"
}

# --- every allocation refused in turn -------------------------------------------
for program in quorvel quorvel2; do
    [ -x "$TOOLS/${program}_faults" ] || fail "no test program $TOOLS/${program}_faults"
    refused=0
    for ((n = 1; n <= 40; n++)); do
        what="$program, memory refused from allocation $n on"
        run "$TOOLS/${program}_faults" "allocation:refuse:$n"
        status=$?
        if ((status == 0)); then
            grep -q '"B"' old.inc || fail "$what: status 0 and the include file not converted"
        else
            expect_error_7 "$program" "$status" "$what"
            refused=$((refused + 1))
        fi
    done
    ((refused > 0)) || fail "$program: no refused allocation ended a run"
    ((status == 0)) || fail "$program: a run takes more than 40 allocations; the last case is not a whole run"
done

# --- a limit too small ---------------------------------------------------------------
# The sanitizers reserve terabytes of address space at start.
if ldd "$BIN/quorvel" 2>/dev/null | grep -q libasan; then
    echo "not tried here: a sanitized build cannot run under ulimit -v"
    exit 0
fi

run_limited() {  # PROGRAM KB
    run bash -c 'ulimit -v "$1" && exec "$2"' limited "$2" "$BIN/$1"
}

for program in quorvel quorvel2; do
    limit=16384
    run_limited "$program" "$limit" || fail "$program: no run fits in $limit KB"
    # Coarse steps to the first limit too small, then back, and fine steps.
    for step in 512 16; do
        status=0
        while ((status == 0 && limit > step)); do
            limit=$((limit - step))
            run_limited "$program" "$limit"
            status=$?
        done
        ((step == 16)) || limit=$((limit + step))
    done
    what="$program under ulimit -v $limit"
    if [ -s screen.txt ] || [ -s errors.txt ] || ((status == 7)); then
        expect_error_7 "$program" "$status" "$what"
    else
        ((status != 134)) || fail "$what: an abort"
        cmp -s old.inc <(printf 'old\r\n') || fail "$what: the include file changed"
    fi
done
exit 0
