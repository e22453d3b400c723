#!/usr/bin/env bash
# The include file read-only, or to be created in a read-only place: both
# programs end with error 75 when they open it, and no file changes or
# appears. Tried every way this machine allows: an immutable file or folder,
# a read-only bind mount, file modes for a user they bind; a way that does
# not work here is left out and said so.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

printf 'A\r\nB\r\n' > logo.ans
ways=0

# case_75 WHAT INCLUDE [PREFIX...]: both programs, the same outcome.
programs=$bin
case_75() {
    local what=$1 include=$2 program before
    shift 2
    for program in quorvel quorvel2; do
        before=$(files_state)
        run_program "$programs/$program" logo.ans "$include" logo "$@"
        expect_report 75 211 "$program, $what"
        [ "$(files_state)" = "$before" ] || fail "$program, $what: files changed or appeared"
        show_screen_on_failure
    done
}

if immutable_works; then
    ways=$((ways + 1))
    mkdir -p frozen && printf 'old\r\n' > frozen.inc
    make_immutable frozen.inc
    make_immutable frozen
    case_75 "an immutable include file" frozen.inc
    case_75 "a new include file in an immutable folder" frozen/new.inc
    run_cleanups
else
    not_tried "immutable files (chattr +i) do not work here"
fi

if read_only_mount_works; then
    ways=$((ways + 1))
    mkdir -p mounted && printf 'old\r\n' > mounted/old.inc
    mount_read_only mounted
    case_75 "an include file on a read-only mount" mounted/old.inc
    case_75 "a new include file on a read-only mount" mounted/new.inc
    run_cleanups
else
    not_tried "read-only bind mounts do not work here"
fi

if enter_other_user_place; then
    ways=$((ways + 1))
    programs=$OTHER_BIN
    printf 'A\r\nB\r\n' > logo.ans
    mkdir -p locked && printf 'old\r\n' > locked/old.inc && printf 'old\r\n' > modes.inc
    chmod 444 modes.inc locked/old.inc
    chmod 555 locked
    case_75 "an include file without write permission" modes.inc "${AS_OTHER[@]}"
    case_75 "a new include file in a folder without write permission" locked/new.inc "${AS_OTHER[@]}"
    run_cleanups
else
    not_tried "no user here whom file modes bind"
fi

[ "$ways" -gt 0 ] || skip_test "no way to make a file read-only works on this machine: nothing was tested"
exit 0
