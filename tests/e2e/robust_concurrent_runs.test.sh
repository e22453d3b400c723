#!/usr/bin/env bash
# Many runs at once on one include file. With the fault builds holding the
# lock once they have it (the plan locked:wait:FIFO): in every turn
# exactly one run wins, each of the others ends with error 70, and the
# include file grows by the winner's whole output alone. With the real
# programs, started together turn after turn: every run either converts or
# ends with error 70, and the file holds the winners' outputs whole, one
# after the other, never a line of two mixed.
source "$(dirname "$0")/robust_lib.sh" "$@"
require_tools quorvel_faults quorvel2_faults
fresh_work

runs=6
turns=3
for i in $(seq 1 3000); do printf 'line %04d "quoted" of the shared source\r\n' "$i"; done > shared.ans

# The output of one run of PROGRAM with the name NAME, as it converts alone:
# the one for a stand-in name, with the name put in.
for program in quorvel quorvel2; do
    run_program "$bin/$program" shared.ans "$program.alone" STANDIN
    [ "$STATUS" -eq 0 ] || fail "$program alone: exit status $STATUS"
done
expected_output() {  # PROGRAM NAME
    sed "s/STANDIN/$2/g" "$1.alone"
}

# start_runs PATH TURN [PLAN]: RUNS runs of the program at PATH (given the
# fault build's PLAN) at once, each with a name of its own.
start_runs() {
    local i
    for i in $(seq 1 "$runs"); do
        printf '%s\n' shared.ans shared.inc "r${2}n$i" > "answers.$i"
        ( "$1" ${3:+"$3"} < "answers.$i" > "screen.$i"; echo $? > "status.$i.new"; mv "status.$i.new" "status.$i" ) &
    done
}

ended_runs() { ls status.[0-9]* 2>/dev/null | grep -cv '\.new$'; }

wait_for_ended() {  # COUNT
    local deadline=$((SECONDS + 60))
    while [ "$(ended_runs)" -lt "$1" ]; do
        ((SECONDS < deadline)) || { fail "timed out waiting for $1 runs to end"; return 1; }
        sleep 0.05
    done
}

# --- one winner a turn, whatever the timing -----------------------------------
for program in quorvel quorvel2; do
    rm -f shared.inc expected.inc
    : > expected.inc
    for turn in $(seq 1 "$turns"); do
        what="$program, turn $turn with the lock held"
        rm -f status.* screen.* release && mkfifo release
        start_runs "$tools/${program}_faults" "$turn" "locked:wait:$PWD/release"
        # Two runs holding the lock at once would never let this happen.
        wait_for_ended $((runs - 1))
        winner=
        for i in $(seq 1 "$runs"); do
            [ -f "status.$i" ] || { winner=$i; continue; }
            [ "$(cat "status.$i")" = 70 ] || fail "$what: run $i ended with $(cat "status.$i"), not 70"
            grep -qxF "Error 70 at pgm-ctr: 212" "screen.$i" || fail "$what: run $i shows no error 70 at 212"
        done
        timeout 10 bash -c ': > release'
        wait
        [ -n "$winner" ] || { fail "$what: no run held the lock"; break; }
        [ "$(cat "status.$winner")" = 0 ] || fail "$what: the winner ended with $(cat "status.$winner")"
        expected_output "$program" "r${turn}n$winner" >> expected.inc
        cmp -s shared.inc expected.inc ||
            fail "$what: the include file is not the winners' outputs, one after the other"
        [ "$failures" -eq 0 ] || break
    done
done
rm -f release
[ "$failures" -eq 0 ] || exit 1

# --- the real programs ------------------------------------------------------------
# The names in the include file in the order of their outputs, one a run
# that converted.
names_in_order() {  # PROGRAM
    if [ "$1" = quorvel ]; then
        sed -n 's/^\([^ ]*\)\$ = t\$\r$/\1/p' shared.inc
    else
        sed -n 's/^dim \([^(]*\)\$([0-9]*)\r$/\1/p' shared.inc
    fi
}

# The file must be the winners' outputs whole, one after the other, in the
# order their names appear in it.
is_winners_outputs() {  # PROGRAM WINNERS...
    local program=$1 name
    shift
    [ "$(names_in_order "$program" | sort)" = "$(printf '%s\n' "$@" | sort)" ] || return 1
    : > expected.inc
    for name in $(names_in_order "$program"); do expected_output "$program" "$name" >> expected.inc; done
    cmp -s shared.inc expected.inc
}

for program in quorvel quorvel2; do
    rm -f shared.inc
    winners=()
    for turn in $(seq 1 10); do
        rm -f status.* screen.*
        start_runs "$bin/$program" "$turn"
        wait
        won=0
        for i in $(seq 1 "$runs"); do
            case $(cat "status.$i") in
                0) won=$((won + 1)); winners+=("r${turn}n$i") ;;
                70) grep -qxF "Error 70 at pgm-ctr: 212" "screen.$i" || fail "$program, turn $turn: run $i shows no error 70" ;;
                *) fail "$program, turn $turn: run $i ended with $(cat "status.$i")" ;;
            esac
        done
        [ "$won" -ge 1 ] || fail "$program, turn $turn: no run converted"
    done
    is_winners_outputs "$program" "${winners[@]}" ||
        fail "$program: the include file is not the whole outputs of the ${#winners[@]} winners"
    [ "$failures" -eq 0 ] || exit 1
done
exit 0
