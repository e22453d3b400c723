#!/usr/bin/env bash
# Both converters in a real terminal with standard error the very terminal
# the screen is drawn on: the warning about Unix line ends and a fatal
# error's words, which go to standard error elsewhere, never show there;
# the screen is exactly the one the programs draw.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

rule=$(printf '─%.0s' $(seq 79))
declare -A banner=([quorvel]="        Quorvel v1.0 utility for Tessaline door library by Pendrick"
                   [quorvel2]="        Quorvel2 v1.0 utility for Tessaline door library by Pendrick")
declare -A prompt3=([quorvel]="String variable to create       : " [quorvel2]="String array to create          : ")

# Each program started with its standard error sent where its output goes.
programs=$BIN
BIN=$SCRATCH/stderr-on-screen
mkdir -p "$BIN"
for program in quorvel quorvel2; do
    printf '#!/usr/bin/env bash\nexec "%s" 2>&1\n' "$programs/$program" > "$BIN/$program"
    chmod +x "$BIN/$program"
done

# program | answers (source,include,name) | the rows after the answers,
# split at ";" | the row where the shell's output comes next | exit status
cases=(
    "quorvel|lf.ans,lf.inc,logo|;Done!|10|0"
    "quorvel2|lf.ans,lf.inc,logo|;Done!|10|0"
    "quorvel2|longlf.ans,long.inc,logo|;Error 15 at pgm-ctr: 205|10|15"
    "quorvel|lf.ans,nodir/x.inc,logo|;Error 76 at pgm-ctr: 211|10|76"
    "quorvel2|lf.ans,nodir/x.inc,logo|;Error 76 at pgm-ctr: 211|10|76"
)
for case in "${cases[@]}"; do
    IFS='|' read -r program answers after next status <<< "$case"
    IFS=, read -r source include name <<< "$answers"
    what="$program with $answers, standard error on the screen"
    expected=$(printf '%s\n' "${banner[$program]}" "                       ANSI/ASCII screens to BASIC include files" \
        "$rule" "" "Full pathname to ANSI/ASCII file: $source" "Full pathname to .INC file      : $include" \
        "${prompt3[$program]}$name"; tr ';' '\n' <<< "$after")
    PANE_PROGRAM=$program pane_run
    wait_for_row 5 "Full pathname to ANSI/ASCII file:"
    printf 'A\nB\n' > "$RUN/lf.ans"
    for i in $(seq 1 1000); do printf 'forty bytes of text in every line %04d\n' "$i"; done > "$RUN/longlf.ans"
    for answer in "$source" "$include" "$name"; do
        type_text "$answer"
        press Enter
    done
    wait_for_end
    expect_clean_end "$status"
    wait_for_row "$next" NEXT
    [ "$(screen | head -n $((next - 1)))" = "$expected" ] || show_and_fail "$what: the screen differs from
$expected"
    [ -z "$(screen | sed -n "$((next + 1)),\$p" | tr -d '\n ')" ] || show_and_fail "$what: rows below NEXT are not empty"
    [ -s "$RUN/wrapper.err" ] && show_and_fail "$what: standard error did not go to the screen"
done
exit 0
