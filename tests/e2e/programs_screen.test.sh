#!/usr/bin/env bash
# Both converters in a real 80x25 terminal and through a pipe: the whole
# screen of a run that converts, of one with the size warning, of a missing
# source and of a fatal error; the include file; the terminal given back.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

rule=$(printf '─%.0s' $(seq 79))
prompt1="Full pathname to ANSI/ASCII file: "
prompt2="Full pathname to .INC file      : "
declare -A prompt3=([quorvel]="String variable to create       : " [quorvel2]="String array to create          : ")
declare -A banner=([quorvel]="        Quorvel v1.0 utility for Tessaline door library by Pendrick"
                   [quorvel2]="        Quorvel2 v1.0 utility for Tessaline door library by Pendrick")
warning="ANSI/ASCII file is too large! Try separating it into more than one file."

# The sources, made in the program's working folder once it waits.
make_sources() {
    printf 'Hi "you"\r\nBye\x1a' > small.ans
    head -c 32751 /dev/zero | tr '\0' 'w' | fold -w 70 | sed 's/$/\r/' | head -c 32751 > large.ans
    mkdir -p hidden && printf 'x' > .hidden.ans
}

# program | answers (source,include,name) | the rows after the answers,
# split at ";" | the row where the shell's output comes next | exit status |
# include file (printf format, or "absent")
cases=(
    "quorvel|small.ans,small.inc,logo|;Done!|10|0|t\$ = \"\"\r\nt\$=t\$+\"Hi \"+chr\$(34)+\"you\"+chr\$(34)+\"\"+CHR\$(13,10)\r\nt\$=t\$+\"Bye\"+CHR\$(13,10)\r\nlogo\$ = t\$\r\n\r\n\r\n"
    "quorvel2|small.ans,small.inc,logo|;Done!|10|0|dim logo\$(2)\r\nlogo\$(1) = \"Hi \"+chr\$(34)+\"you\"+chr\$(34)+\"\"+CHR\$(13,10)\r\nlogo\$(2) = \"Bye\"+CHR\$(13,10)\r\n\r\n\r\n"
    "quorvel|large.ans,large.inc,big|$warning;;Done!|11|0|"
    "quorvel|.hidden.ans,hidden.inc,x|ANSI/ASCII file doesn't exist!|10|1|absent"
    "quorvel2|missing.ans,missing.inc,x|ANSI/ASCII file doesn't exist!|10|1|absent"
    "quorvel|small.ans,nodir/small.inc,x|;Error 76 at pgm-ctr: 211|10|76|absent"
    "quorvel2|small.ans,hidden,x|;Error 75 at pgm-ctr: 211|10|75|"
)

# The screen a case must show, as text rows without trailing blanks, up to
# its last row that is not empty.
expected_screen() {  # PROGRAM ANSWERS AFTER
    local source include name
    IFS=, read -r source include name <<< "$2"
    printf '%s\n' "${banner[$1]}" "                       ANSI/ASCII screens to BASIC include files" "$rule" "" \
        "$prompt1$source" "$prompt2$include" "${prompt3[$1]}$name"
    tr ';' '\n' <<< "$3"
}

for case in "${cases[@]}"; do
    IFS='|' read -r program answers after next status include <<< "$case"
    what="$program with $answers"
    expected=$(expected_screen "$program" "$answers" "$after")

    PANE_PROGRAM=$program pane_run
    wait_for_row 5 "${prompt1% }"
    (cd "$RUN" && make_sources)
    IFS=, read -r source include_path name <<< "$answers"
    for answer in "$source" "$include_path" "$name"; do
        type_text "$answer"
        press Enter
    done
    wait_for_end
    expect_clean_end "$status"
    wait_for_row "$next" NEXT
    shown=$(screen | head -n $((next - 1)))
    [ "$shown" = "$expected" ] || show_and_fail "$what: the screen differs from
$expected"
    [ -z "$(screen | sed -n "$((next + 1)),\$p" | tr -d '\n ')" ] || show_and_fail "$what: rows below NEXT are not empty"
    # Light grey on black everywhere the program drew.
    colours=$(screen -e | head -n $((next - 1)) | grep -o $'\e\\[[0-9;]*m' | sort -u | tr '\n' ' ')
    [ "$colours" = $'\e[37m \e[40m ' ] || show_and_fail "$what: colours $(printf %q "$colours")"
    expect_plain_next
    if [ "$include" = absent ]; then
        [ ! -e "$RUN/$include_path" ] || show_and_fail "$what: an include file was created"
    elif [ -n "$include" ]; then
        cmp -s "$RUN/$include_path" <(printf "$include") || show_and_fail "$what: include file differs"
    fi

    # The same run from a pipe shows the same screen as text.
    piped=$SCRATCH/piped && rm -rf "$piped" && mkdir -p "$piped"
    text=$(cd "$piped" && make_sources && printf '%s\n' "$source" "$include_path" "$name" | "$BIN/$program")
    piped_status=$?
    [ "$piped_status" = "$status" ] || fail "$what through a pipe: exit status $piped_status"
    [ "$text" = "$expected" ] || fail "$what through a pipe: the text differs:
$text"
done
exit 0
