#!/bin/sh
# After ctest: the tests it skipped, grouped by the reason they gave (their
# line "SKIP: ..."), and the cases that passing tests could not try here
# ("not tried here: ..."), read from ctest's log of the run.
#   tests/skipped.sh BUILD/Testing/Temporary/LastTest.log
log=$1
[ -f "$log" ] || exit 0
awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3 }
    /^SKIP: / { reason = substr($0, 7); if (!(reason in tests)) order[++reasons] = reason
                tests[reason] = tests[reason] (tests[reason] == "" ? "" : " ") name; skipped++ }
    /^not tried here: / { tried = tried "  " name ": " substr($0, 17) "\n" }
    END {
        if (skipped) printf "%d tests skipped, and why:\n", skipped
        for (i = 1; i <= reasons; i++) {
            count = split(tests[order[i]], names, " ")
            # The names sorted, for a list that reads the same every run.
            for (j = 2; j <= count; j++)
                for (k = j; k > 1 && names[k - 1] > names[k]; k--) { t = names[k]; names[k] = names[k - 1]; names[k - 1] = t }
            list = names[1]
            for (j = 2; j <= count; j++) list = list ", " names[j]
            printf "  %s\n    %s\n", order[i], list
        }
        if (tried != "") printf "Not tried on this machine, within tests that passed:\n%s", tried
    }' "$log"
