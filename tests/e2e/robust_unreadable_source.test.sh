#!/usr/bin/env bash
# A source that exists but may not be read: both programs pass the existence
# check, end with error 75 when they open the source, and create or change
# no file. Root reads every file whatever its mode, so as root the programs
# run as a user whom file modes bind; where there is none, the test is
# skipped and says so.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

if ! enter_other_user_place; then
    skip_test "no user here whom file modes bind: an unreadable source cannot be made"
fi

mkdir -p out
printf 'A\r\nB\r\n' > secret.ans
chmod 000 secret.ans
printf 'old\r\n' > out/old.inc
chmod 777 out

for program in quorvel quorvel2; do
    for include in out/new.inc out/old.inc; do
        what="$program, an unreadable source into $include"
        before=$(files_state)
        run_program "$OTHER_BIN/$program" secret.ans "$include" logo "${AS_OTHER[@]}"
        expect_report 75 201 "$what"
        [ "$(files_state)" = "$before" ] || fail "$what: files changed or appeared"
        show_screen_on_failure
    done
done
exit 0
