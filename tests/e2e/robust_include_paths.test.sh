#!/usr/bin/env bash
# The include file's path, whatever it is, and a run that wrote no line.
# - A run that wrote no line leaves the folder as it was: an include file
#   it made goes again, when it fails before its first line (quorvel2's
#   more than 32,767 lines) and when SIGTERM comes before the first line
#   (held there by the fault build), appending or replacing, a symbolic
#   link that led nowhere included.
# - --replace through a symbolic link that leads nowhere makes nothing
#   where it leads: on success the link is replaced by the new file, on
#   failure all is as it was.
# - --replace takes any include path appending takes: a path of 4,040
#   bytes, a name of 250 (the partial file's name is cut short).
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

printf 'A\r\n"B"\r\n' > logo.ans
{ printf 'A\r\n'; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > line.ans
seq 1 32768 | sed 's/$/\r/' > lines.ans
for program in quorvel quorvel2; do
    "$bin/$program" logo.ans "$program.alone" v 2> /dev/null || fail "$program alone: exit status $?"
done
# Every entry here, links as links, with what each file holds.
listing() {
    find . -mindepth 1 ! -name '*.alone' ! -name '*.ans' ! -name err ! -name release -printf '%p %y %l\n' | sort
    find . -type f ! -name '*.alone' ! -name '*.ans' ! -name err -exec md5sum {} + | sort
}

# --- no line written -----------------------------------------------------------------
# what | program | options | source | include ("new", or "dangling": a link
# to nowhere.inc) | how (a status, or "term": SIGTERM once the lock is held)
cases=()
for options in "" --replace; do
    for include in new dangling; do
        cases+=("more than 32,767 lines|quorvel2|$options|lines|$include|6")
        for program in quorvel quorvel2; do cases+=("SIGTERM before the first line|$program|$options|logo|$include|term"); done
    done
done
for case in "${cases[@]}"; do
    IFS='|' read -r what program options source include how <<< "$case"
    what="$program $options into a $include include file, $what"
    rm -f run.inc nowhere.inc release
    [ "$include" = dangling ] && ln -s nowhere.inc run.inc
    before=$(listing)
    if [ "$how" = term ]; then
        mkfifo release
        "$tools/${program}_faults" "locked:wait:$PWD/release" $options "$source.ans" run.inc v 2> err &
        pid=$!
        deadline=$((SECONDS + 30))
        until awk '{print $5}' /proc/locks | grep -qx "$pid"; do
            ((SECONDS < deadline)) || { fail "$what: the run never took its lock"; break; }
            sleep 0.02
        done
        kill -TERM "$pid"
        wait "$pid"
        status=$?
        rm -f release
        [ "$status" -eq 143 ] || fail "$what: exit status $status, not 143"
    else
        "$bin/$program" $options "$source.ans" run.inc v 2> err
        status=$?
        [ "$status" -eq "$how" ] || fail "$what: exit status $status, not $how"
    fi
    [ "$(listing)" = "$before" ] || fail "$what: the folder changed: $(listing | tr '\n' ' ')"
done

# --- --replace through a link that leads nowhere -------------------------------------
for program in quorvel quorvel2; do
    what="$program --replace through a link to nowhere"
    rm -f run.inc nowhere.inc
    ln -s nowhere.inc run.inc
    "$bin/$program" --replace logo.ans run.inc v 2> err || fail "$what: exit status $?: $(cat err)"
    [ -f run.inc ] && [ ! -L run.inc ] || fail "$what: the link was not replaced by a file"
    [ "$(stat -c %a run.inc)" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
        fail "$what: mode $(stat -c %a run.inc), not that of a new file"
    cmp -s run.inc "$program.alone" || fail "$what: not the run's output"
    [ -e nowhere.inc ] && fail "$what: made a file where the link led"
    rm -f run.inc
    ln -s nowhere.inc run.inc
    before=$(listing)
    "$bin/$program" --replace line.ans run.inc v 2> err
    status=$?
    [ "$status" -eq 15 ] || fail "$what, failing: exit status $status, not 15"
    [ "$(listing)" = "$before" ] || fail "$what, failing: the folder changed: $(listing | tr '\n' ' ')"
done

# --- long paths ---------------------------------------------------------------------------
# 19 folders of 200 bytes and a name of 221: an include path of 4,040 bytes.
folder=.
for i in $(seq 1 19); do folder+=/$(printf "d$i%.0s" $(seq 1 100) | head -c 200); done
mkdir -p "$folder" || skip_test "no folder path of $((${#folder} + 1)) bytes here"
long_path=$folder/$(printf 'n%.0s' $(seq 1 217)).inc
long_path=${long_path:2}
long_name=$(printf 'é%.0s' $(seq 1 123)).inc  # 250 bytes, two to a character
for program in quorvel quorvel2; do
    for include in "$long_path" "$long_name"; do
        what="$program into a path of $(printf %s "$include" | wc -c) bytes"
        for options in "" --replace; do
            rm -f "$include"
            [ -z "$options" ] || printf 'REM old\r\n' > "$include"
            "$bin/$program" $options logo.ans "$include" v 2> err || fail "$what $options: exit status $?: $(cat err)"
            cmp -s "$include" "$program.alone" || fail "$what $options: not the run's output alone"
        done
        rm -f "$include"
        [ -z "$(find . -name '*.partial')" ] || fail "$what: left $(find . -name '*.partial')"
    done
done
exit $((failures > 0))
