#!/bin/sh
# After ctest: each test it skipped, with the reason the test gave (its
# line "SKIP: ..."), and the cases that passing tests could not try here
# ("not tried here: ..."), read from ctest's log of the run.
#   tests/skipped.sh BUILD/Testing/Temporary/LastTest.log
log=$1
[ -f "$log" ] || exit 0
awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3 }
    /^SKIP: / { skipped[name] = substr($0, 7) }
    /^not tried here: / { tried = tried "  " name ": " substr($0, 17) "\n" }
    END {
        for (n in skipped) list = list "  " n ": " skipped[n] "\n"
        if (list != "") printf "Skipped, and why:\n%s", list
        if (tried != "") printf "Not tried on this machine, within tests that passed:\n%s", tried
    }' "$log"
