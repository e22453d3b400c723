#!/usr/bin/env bash
# Both programs under an address-space limit (ulimit -v) too small for their
# start: the largest limit under which a run does not convert must end it
# with "Error 7 at pgm-ctr: 501" on its screen and status 7, on standard
# error (a file here, not the screen) at most the same error in words and
# never a C++ runtime message or an abort, and the include file untouched. The limit is found by stepping down from one the run fits in,
# as the memory a start takes differs from machine to machine.
set -u
BIN=$(cd "$1" && pwd) SCRATCH=$2
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1

# The sanitizers reserve terabytes of address space at start.
if ldd "$BIN/quorvel" 2>/dev/null | grep -q libasan; then
    echo "SKIP: a sanitized build cannot run under ulimit -v"
    exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'A\r\nB\r\n' > source.ans
printf 'old\r\n' > old.inc

run_limited() {  # PROGRAM KB
    bash -c 'ulimit -v "$2" && printf "source.ans\nold.inc\nname\n" | exec "$1" >screen.txt 2>errors.txt' \
        limited "$BIN/$1" "$2"
}

for program in quorvel quorvel2; do
    limit=16384
    run_limited "$program" "$limit" || fail "$program: no run fits in $limit KB"
    # Coarse steps to the first limit too small, then back, and fine steps.
    for step in 512 16; do
        status=0
        while ((status == 0 && limit > step)); do
            printf 'old\r\n' > old.inc
            limit=$((limit - step))
            run_limited "$program" "$limit"
            status=$?
        done
        ((step == 16)) || limit=$((limit + step))
    done
    what="$program under ulimit -v $limit"
    ((status == 7)) || fail "$what: status $status, expected 7; stderr: $(head -c 300 errors.txt)"
    grep -qxF 'Error 7 at pgm-ctr: 501' screen.txt || fail "$what: no report on the screen: $(cat screen.txt)"
    [ ! -s errors.txt ] || cmp -s errors.txt <(echo "$program: error 7 at pgm-ctr: 501: out of memory") ||
        fail "$what: standard error: $(head -c 300 errors.txt)"
    cmp -s old.inc <(printf 'old\r\n') || fail "$what: the include file changed"
done
exit 0
