#!/usr/bin/env bash
# --replace through the real programs (and their fault builds, to hold a run
# at the worst moment). On success the include file holds this run's output
# alone, with its old mode; on failure it is as it was, and no partial file
# is left beside it (nor an include file created by the run). While a run
# holds the include file, another, replacing or appending, is refused with
# error 70 and changes nothing; started together, runs never mix: the file
# is one run's whole output, followed by whole appended outputs. SIGTERM
# while the replacement is half written leaves the old file as it was.
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

for i in $(seq 1 12000); do printf 'line %05d "quoted" \xdb of the source\r\n' "$i"; done > big.ans
printf 'A\r\nB\r\n' > logo.ans
{ printf 'A\r\n'; head -c 32751 /dev/zero | tr '\0' 'l'; printf '\r\n'; } > line.ans
# An old include file with an end-of-file mark, which appending honours and
# replacing has no use for.
old='REM old\r\nREM more\r\n\032\032'
long='error 15 at pgm-ctr: 205: a source line is longer than 32,750 bytes'
rule='NAME holds an end-of-file mark (26), a CR or an LF, which would break the include file'

# The output of PROGRAM for SOURCE under NAME, as a run into a new file writes it.
for program in quorvel quorvel2; do
    for source in big logo; do
        "$bin/$program" "$source.ans" "$program.$source.alone" STANDIN 2> /dev/null ||
            fail "$program $source alone: exit status $?"
    done
done
expected_output() { sed "s/STANDIN/$3/g" "$1.$2.alone"; }  # PROGRAM SOURCE NAME

# Every file here but the ones the test keeps for itself.
listing() { find . -maxdepth 1 -type f ! -name '*.alone' ! -name '*.ans' ! -name out ! -name err | sort; }
state_of() { [ -e "$1" ] && { md5sum < "$1"; stat -c %a "$1"; } || echo absent; }  # FILE

# --- one run at a time -----------------------------------------------------------
# what | program | options | source | include before ("absent", or its bytes
# as a printf format) | name | how to run | status | standard error's last line
cases=()
for program in quorvel quorvel2; do
    cases+=(
        "into an old file|$program|--replace|big|$old|logo||0|"
        "into an old file, -r|$program|-r|logo|$old|logo||0|"
        "into a new file|$program|--replace|logo|absent|logo||0|"
        "into an empty file|$program|--lf --replace|logo||logo||0|"
        "a source line too long|$program|--replace|line|$old|logo||15|$program: line.ans: $long"
        "a source line too long, new file|$program|--replace|line|absent|logo||15|$program: line.ans: $long"
        "a file size limit|$program|--replace|big|$old|logo|no-room|61|$program: old.inc: error 61 at pgm-ctr: 216: disk full"
        "a file size limit, new file|$program|--replace|big|absent|logo|no-room|61|$program: old.inc: error 61 at pgm-ctr: 216: disk full"
        "a missing source|$program|--replace|nosuch|$old|logo||1|$program: nosuch.ans: ANSI/ASCII file doesn't exist!"
        "a refused name|$program|--replace|logo|$old|$(printf 'a\032b')||3|$program: $rule"
    )
done
for case in "${cases[@]}"; do
    IFS='|' read -r what program options source before name how status error <<< "$case"
    what="$program --replace, $what"
    rm -f old.inc
    [ "$before" = absent ] || { printf "$before" > old.inc && chmod 640 old.inc; }
    was=$(state_of old.inc)
    files=$(listing)
    read -ra opts <<< "$options"
    case $how in
        no-room) (ulimit -f 1 && exec "$bin/$program" "${opts[@]}" "$source.ans" old.inc "$name") > out 2> err ;;
        *) "$bin/$program" "${opts[@]}" "$source.ans" old.inc "$name" > out 2> err ;;
    esac
    got=$?
    [ "$got" -eq "$status" ] || fail "$what: exit status $got, not $status"
    if [ "$status" -eq 0 ]; then
        cmp -s old.inc <(expected_output "$program" "$source" "$name") ||
            fail "$what: the include file is not this run's output alone"
        [ "$before" = absent ] || [ "$(stat -c %a old.inc)" = 640 ] || fail "$what: mode $(stat -c %a old.inc), not 640"
        [ "$before" = absent ] && files=$(printf '%s\n' "$files" ./old.inc | sed '/^$/d' | sort)
    else
        [ "$(state_of old.inc)" = "$was" ] || fail "$what: the include file changed"
        # (quorvel's size warning may come first)
        [ "$(tail -n 1 err)" = "$error" ] || fail "$what: standard error '$(cat err)'"
    fi
    [ "$(listing)" = "$files" ] || fail "$what: files left: $(listing | tr '\n' ' ')"
    [ -s out ] && fail "$what: something on standard output"
    [ "$failures" -eq 0 ] || exit 1
done

# --- a run holding the include file, another refused -----------------------------
# Whether a lock is held on FILE, seen without taking one.
is_locked() { grep -q ":$(stat -c %i "$1") " /proc/locks; }
# The holder waits on the FIFO release: a replacing one with its replacement
# half written, an appending one right after taking the lock.
for program in quorvel quorvel2; do
    for holder in replace append; do
        for contender in replace append; do
            what="$program, a run that would $contender while one that would $holder holds the file"
            printf "$old" > shared.inc
            was=$(state_of shared.inc)
            rm -f release held.status && mkfifo release
            plan=locked:wait:$PWD/release
            holder_opts=()
            [ "$holder" = replace ] && plan=written:wait:$PWD/release holder_opts=(--replace)
            ( "$tools/${program}_faults" "$plan" "${holder_opts[@]}" big.ans shared.inc holder \
                  > /dev/null 2> held.err; echo $? > held.status ) &
            # The holder is at its fault point once its lock is held (and,
            # replacing, once its partial file has its first chunk).
            deadline=$((SECONDS + 30))
            until is_locked shared.inc &&
                { [ "$holder" = append ] || [ -s "$(ls shared.inc.quorvel-*.partial 2> /dev/null | head -n 1)" ]; }; do
                ((SECONDS < deadline)) || { fail "$what: the holder never held the file"; break; }
                sleep 0.05
            done
            contender_opts=()
            [ "$contender" = replace ] && contender_opts=(--replace)
            "$bin/$program" "${contender_opts[@]}" logo.ans shared.inc contender > out 2> err
            got=$?
            [ "$got" -eq 70 ] || fail "$what: the contender ended with $got, not 70"
            [ "$(cat err)" = "$program: shared.inc: error 70 at pgm-ctr: 212: in use by another run" ] ||
                fail "$what: the contender said '$(cat err)'"
            [ "$(state_of shared.inc)" = "$was" ] || fail "$what: the include file changed while held"
            timeout 10 bash -c ': > release'
            wait
            [ "$(cat held.status)" = 0 ] || fail "$what: the holder ended with $(cat held.status): $(cat held.err)"
            if [ "$holder" = replace ]; then
                cmp -s shared.inc <(expected_output "$program" big holder) || fail "$what: not the holder's output alone"
            else
                cmp -s shared.inc <(printf 'REM old\r\nREM more\r\n'; expected_output "$program" big holder) ||
                    fail "$what: not the old lines and the holder's output"
            fi
            ls shared.inc.*partial > /dev/null 2>&1 && fail "$what: a partial file is left"
            [ "$failures" -eq 0 ] || exit 1
        done
    done
done

# --- SIGTERM with the replacement half written --------------------------------------
for program in quorvel quorvel2; do
    for before in "$old" absent; do
        into="into an old file"
        [ "$before" = absent ] && into="into a new file"
        what="$program --replace ended by SIGTERM, $into"
        rm -f shared.inc release && mkfifo release
        [ "$before" = absent ] || printf "$before" > shared.inc
        was=$(state_of shared.inc)
        "$tools/${program}_faults" "written:wait:$PWD/release" --replace big.ans shared.inc logo \
            > /dev/null 2> err &
        pid=$!
        deadline=$((SECONDS + 30))
        until [ -s "$(ls shared.inc.quorvel-*.partial 2> /dev/null | head -n 1)" ]; do
            ((SECONDS < deadline)) || { fail "$what: no partial file appeared"; break; }
            sleep 0.05
        done
        kill -TERM "$pid"
        wait "$pid"
        got=$?
        [ "$got" -eq 143 ] || fail "$what: exit status $got, not 143"
        [ "$(state_of shared.inc)" = "$was" ] || fail "$what: the include file changed (or was left created)"
        ls shared.inc.*partial > /dev/null 2>&1 && fail "$what: a partial file is left"
        [ "$failures" -eq 0 ] || exit 1
    done
done
rm -f release

# --- the real programs started together --------------------------------------------
# Runs 1-3 replace, 4-6 append, each under a name of its own, of a length
# of its own (so that two outputs written over each other cannot pass for
# one); every run either converts or is refused with 70. Afterwards the file is whole
# outputs only: what it held before (or one replacing winner's output),
# then appending winners' outputs.
names_in_order() {  # PROGRAM
    if [ "$1" = quorvel ]; then
        sed -n 's/^\([^ ]*\)\$ = t\$\r$/\1/p' shared.inc
    else
        sed -n 's/^dim \([^(]*\)\$([0-9]*)\r$/\1/p' shared.inc
    fi
}
run_name() { printf 't%sr%s%s' "$1" "$2" "$(printf 'x%.0s' $(seq "$2"))"; }  # TURN RUN
for program in quorvel quorvel2; do
    rm -f shared.inc
    "$bin/$program" big.ans shared.inc first 2> /dev/null
    for turn in $(seq 1 8); do
        before=$(names_in_order "$program")
        rm -f status.*
        for i in 1 2 3 4 5 6; do
            opts=()
            [ "$i" -le 3 ] && opts=(--replace)
            ( "$bin/$program" "${opts[@]}" big.ans shared.inc "$(run_name "$turn" "$i")" 2> "err.$i"
              echo $? > "status.$i" ) &
        done
        wait
        winners=" "
        for i in 1 2 3 4 5 6; do
            case $(cat "status.$i") in
                0) winners+="$(run_name "$turn" "$i") " ;;
                70) grep -qxF "$program: shared.inc: error 70 at pgm-ctr: 212: in use by another run" "err.$i" ||
                        fail "$program, turn $turn: run $i said $(cat "err.$i")" ;;
                *) fail "$program, turn $turn: run $i ended with $(cat "status.$i")" ;;
            esac
        done
        [ "$winners" != " " ] || fail "$program, turn $turn: no run converted"
        now=$(names_in_order "$program")
        # What this turn appended: after the old names, or after a replacing winner.
        if [ "$(head -n "$(wc -l <<< "$before")" <<< "$now")" = "$before" ]; then
            appended=$(tail -n +"$(($(wc -l <<< "$before") + 1))" <<< "$now")
        else
            first=$(head -n 1 <<< "$now")
            [[ $first == t${turn}r[123]* && $winners == *" $first "* ]] ||
                fail "$program, turn $turn: the file begins with $first, neither the old outputs nor a replacing winner's"
            appended=$(tail -n +2 <<< "$now")
        fi
        for name in $appended; do
            [[ $name == t${turn}r[456]* && $winners == *" $name "* ]] ||
                fail "$program, turn $turn: $name follows, not an appending winner's output"
        done
        # With no replacing winner, every appending winner's output is there.
        if [[ $winners != *" t${turn}r"[123]* ]]; then
            for name in $winners; do
                grep -qxF "$name" <<< "$appended" || fail "$program, turn $turn: $name converted, yet its output is not there"
            done
        fi
        : > expected.inc
        for name in $now; do expected_output "$program" big "$name" >> expected.inc; done
        cmp -s shared.inc expected.inc || fail "$program, turn $turn: the include file is not whole outputs, one after the other"
        ls shared.inc.*partial > /dev/null 2>&1 && fail "$program, turn $turn: a partial file is left"
        [ "$failures" -eq 0 ] || exit 1
    done
done
exit 0
