#!/usr/bin/env bash
# The source removed between the existence check and its opening (test
# builds of both programs remove it the moment the check has found it):
# error 53 when it is opened, and the include file neither created nor
# changed.
set -u
bin=$1
work=$2
source "$(dirname "$0")/robust_lib.sh"
fresh_work

for program in quorvel quorvel2; do
    for include in new.inc old.inc; do
        what="$program, a source gone before it is opened, into $include"
        printf 'A\r\nB\r\n' > logo.ans
        rm -f new.inc && printf 'old\r\n' > old.inc
        run_program "$bin/${program}_source_vanishes" logo.ans "$include" logo
        expect_report 53 201 "$what"
        [ -e logo.ans ] && fail "$what: the source was not removed after the check"
        [ -e new.inc ] && fail "$what: the include file was created"
        cmp -s old.inc <(printf 'old\r\n') || fail "$what: the old include file changed"
        show_screen_on_failure
    done
done
exit 0
