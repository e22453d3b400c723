#!/usr/bin/env bash
# One include file reached through two views of its folder: the folder
# itself and a FUSE mount of it that forwards locks (bindfs
# --enable-lock-forwarding), where a file's device differs from view to
# view. Through either view, for both programs:
# - a run is refused with error 70 while another holds the file (held by
#   the fault build), and changes nothing;
# - a source that is the include file seen through the other view is
#   refused with error 70, the file unchanged;
# - so is standard output into the include file through the other view.
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

command -v bindfs > /dev/null || skip_test "no bindfs (a FUSE file system) to make a second view of a folder (Debian: apt-get install bindfs)"
[ -c /dev/fuse ] || skip_test "no /dev/fuse: FUSE cannot run here"
mkdir real view
bindfs --multithreaded --enable-lock-forwarding real view 2> bindfs.err ||
    skip_test "FUSE cannot mount here (bindfs: $(head -n 1 bindfs.err))"
cleanups+=("umount '$PWD/view' || fusermount -u '$PWD/view'")

printf 'A\r\n"B"\r\n' > real/logo.ans
for i in $(seq 1 3000); do printf 'line %04d of the source\r\n' "$i"; done > real/big.ans
old='REM old\r\n'
state_of() { md5sum < real/x.inc; }

for program in quorvel quorvel2; do
    for views in "real view" "view real"; do
        read -r one other <<< "$views"
        what="$program, the include file held through $one, a run through $other"
        printf "$old" > real/x.inc
        was=$(state_of)
        rm -f release && mkfifo release
        ( "$tools/${program}_faults" "locked:wait:$PWD/release" "$one/big.ans" "$one/x.inc" holder 2> /dev/null
          echo $? > held.status ) &
        deadline=$((SECONDS + 30))
        until grep -q "FLOCK.*:$(stat -c %i real/x.inc) " /proc/locks; do
            ((SECONDS < deadline)) || { fail "$what: the holder never held the file"; break; }
            sleep 0.05
        done
        "$bin/$program" "$other/logo.ans" "$other/x.inc" contender 2> err
        status=$?
        [ "$status" -eq 70 ] || fail "$what: exit status $status, not 70"
        grep -q 'error 70 at pgm-ctr: 212: in use by another run$' err || fail "$what: said '$(cat err)'"
        [ "$(state_of)" = "$was" ] || fail "$what: the include file changed while held"
        timeout 10 bash -c ': > release'
        wait
        [ "$(cat held.status)" = 0 ] || fail "$what: the holder ended with $(cat held.status)"

        what="$program, the source through $one the include file through $other"
        cp real/logo.ans real/x.inc
        was=$(state_of)
        "$bin/$program" "$one/x.inc" "$other/x.inc" v 2> err
        status=$?
        [ "$status" -eq 70 ] || fail "$what: exit status $status, not 70"
        grep -q 'error 70 at pgm-ctr: 2[01][36]: the include file is the source itself$' err || fail "$what: said '$(cat err)'"
        [ "$(state_of)" = "$was" ] || fail "$what: the include file changed"

        what="$program, standard output into the include file through $one, the include file through $other"
        printf "$old" > real/x.inc
        was=$(state_of)
        "$bin/$program" real/logo.ans "$other/x.inc" v >> "$one/x.inc" 2> err
        status=$?
        [ "$status" -eq 70 ] || fail "$what: exit status $status, not 70"
        grep -q 'error 70 at pgm-ctr: 218: the include file is where standard output or error goes$' err ||
            fail "$what: said '$(cat err)'"
        [ "$(state_of)" = "$was" ] || fail "$what: the include file changed"
    done
done
rm -f release
exit $((failures > 0))
