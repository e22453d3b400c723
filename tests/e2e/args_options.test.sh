#!/usr/bin/env bash
# --help, --version and wrong command lines, through the real programs, as
# getopt_long reads them: long options shortened to any unambiguous
# beginning, its messages for a wrong option.
# --help and --version (and -h, -V): their text on standard output, nothing
# on standard error, status 0; when that text cannot be written (/dev/full)
# the run is no success: one line on standard error and a nonzero status.
# A wrong command line: the usage on standard error, status 2. None of them
# creates or changes a file.
source "$(dirname "$0")/pipe_lib.sh"

printf 'A\r\nB\r\n' > logo.ans
printf 'old\r\n' > old.inc
listing() { find . -path ./out -prune -o -path ./err -prune -o -print | sort; md5sum old.inc; }
files=$(listing)

# what | arguments (separated by blanks) | status | standard output's first line
# ("-": none at all) | standard error's first line ("-": none at all)
cases=()
for program in quorvel quorvel2; do
    usage="Usage: $program [OPTION]... SOURCE INCLUDE NAME"
    version="$program 1.0"
    cases+=(
        "--help|--help|0|$usage|-"
        "-h|-h|0|$usage|-"
        "--help with operands|logo.ans old.inc logo --help|0|$usage|-"
        "--help shortened|--he|0|$usage|-"
        "--version|--version|0|$version|-"
        "-V|-V|0|$version|-"
        "--version shortened|--vers|0|$version|-"
        "--replace shortened, and letters joined|--rep -rV|0|$version|-"
        "an unknown option|--bogus logo.ans old.inc logo|2|-|$program: unrecognized option '--bogus'"
        "an unknown letter|-x logo.ans old.inc logo|2|-|$program: invalid option -- 'x'"
        "an unknown letter among known ones|-rx logo.ans old.inc logo|2|-|$program: invalid option -- 'x'"
        "a value for --replace|--replace=x logo.ans old.inc logo|2|-|$program: option '--replace' doesn't allow an argument"
        "a value for --lf|--lf=yes logo.ans old.inc logo|2|-|$program: option '--lf' doesn't allow an argument"
        "an option in capitals|--HELP|2|-|$program: unrecognized option '--HELP'"
        "--help with an unknown option|--help --bogus|2|-|$program: unrecognized option '--bogus'"
        "one operand|logo.ans|2|-|$program: SOURCE, INCLUDE and NAME are needed"
        "two operands|logo.ans old.inc|2|-|$program: SOURCE, INCLUDE and NAME are needed"
        "options alone|--replace --lf|2|-|$program: SOURCE, INCLUDE and NAME are needed"
        "options shortened alone|--rep --l|2|-|$program: SOURCE, INCLUDE and NAME are needed"
        "four operands|logo.ans old.inc logo more|2|-|$program: too many operands: 'more'"
        "four operands after --|-- logo.ans old.inc logo -r|2|-|$program: too many operands: '-r'"
    )
    for case in "${cases[@]}"; do
        IFS='|' read -r what arguments status output error <<< "$case"
        what="$program $what"
        read -ra args <<< "$arguments"
        "$bin/$program" "${args[@]}" > out 2> err
        got=$?
        [ "$got" -eq "$status" ] || fail "$what: exit status $got, not $status"
        if [ "$output" = - ]; then
            [ -s out ] && fail "$what: something on standard output"
        else
            [ "$(head -n 1 out)" = "$output" ] || fail "$what: standard output begins '$(head -n 1 out)'"
        fi
        if [ "$error" = - ]; then
            [ -s err ] && fail "$what: something on standard error: $(cat err)"
        else
            [ "$(head -n 1 err)" = "$error" ] || fail "$what: standard error begins '$(head -n 1 err)'"
            grep -qxF "$usage" err || fail "$what: no usage on standard error"
        fi
        [ "$(listing)" = "$files" ] || fail "$what: files created or changed"
        stop_on_failure
    done
    cases=()
    # --version in full: the version, the copyright and the licence.
    "$bin/$program" --version > out 2> err
    [ "$(sed -n '2,3p' out)" = "Copyright (C) 2027 The Quorvel developers."$'\n'"License MIT: <https://opensource.org/licenses/MIT>." ] ||
        fail "$program --version: $(cat out)"
    # The help or the version that could not be written.
    for option in --help -h --version -V; do
        "$bin/$program" "$option" > /dev/full 2> err
        got=$?
        [ "$got" -ne 0 ] || fail "$program $option to /dev/full: status 0"
        [ "$got" -eq 61 ] || fail "$program $option to /dev/full: status $got, not 61 (disk full)"
        [ "$(cat err)" = "$program: standard output: write error: disk full" ] ||
            fail "$program $option to /dev/full: standard error '$(cat err)'"
    done
    stop_on_failure
done
"$bin/quorview" --help > /dev/full 2> err
[ $? -ne 0 ] || fail "quorview --help to /dev/full: status 0"
[ "$(cat err)" = "quorview: standard output: write error: disk full" ] || fail "quorview --help to /dev/full: standard error '$(cat err)'"
stop_on_failure
exit 0
