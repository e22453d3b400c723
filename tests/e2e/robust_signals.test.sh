#!/usr/bin/env bash
# Both programs ended by SIGTERM or SIGHUP while a question waits, in a real
# terminal: the program dies of the signal, the terminal's settings are as
# before, and the include file is neither created nor changed, whether the
# question is the first or the last, with its include path already typed.
# And both with the keys from the terminal but the screen into a pipe whose
# reader has gone (SIGPIPE): the run converts, and the terminal is given
# back all the same.
set -u
BIN=$1 SCRATCH=$2
source "$(dirname "$0")/tmux_lib.sh"

prompt1="Full pathname to ANSI/ASCII file:"
declare -A prompt3=([quorvel]="String variable to create       :" [quorvel2]="String array to create          :")

# program | signal | answers typed before the signal, split at "," | row
# of the question that waits | what it shows then
cases=()
for program in quorvel quorvel2; do
    for signal in TERM HUP; do
        cases+=("$program|$signal||5|$prompt1 sou"
                "$program|$signal|source.ans,old.inc|7|${prompt3[$program]} nam"
                "$program|$signal|source.ans,new.inc|7|${prompt3[$program]} nam")
    done
done

for case in "${cases[@]}"; do
    IFS='|' read -r program signal answers row waiting <<< "$case"
    what="$program, SIG$signal at row $row after '$answers'"
    PANE_PROGRAM=$program pane_run
    wait_for_row 5 "$prompt1"
    printf 'A\r\nB\r\n' > "$RUN/source.ans"
    printf 'old\r\n' > "$RUN/old.inc"
    IFS=, read -ra typed <<< "$answers"
    for answer in "${typed[@]}"; do
        type_text "$answer"
        press Enter
    done
    type_text "${waiting##* }"
    wait_for_row "$row" "$waiting"
    kill -s "$signal" "$(program_pid)"
    wait_for_end
    expect_clean_end $((128 + $(kill -l "$signal")))
    [ -e "$RUN/new.inc" ] && show_and_fail "$what: the include file was created"
    cmp -s "$RUN/old.inc" <(printf 'old\r\n') || show_and_fail "$what: the include file changed"
done

programs=$BIN
BIN=$SCRATCH/closed-pipe
mkdir -p "$BIN"
for program in quorvel quorvel2; do
    printf '#!/usr/bin/env bash\nset -o pipefail\n"%s" | true\n' "$programs/$program" > "$BIN/$program"
    chmod +x "$BIN/$program"
    PANE_PROGRAM=$program pane_run
    printf 'A\r\nB\r\n' > "$RUN/source.ans"
    # Nothing shows on the pane; the program waits once the terminal is raw.
    tty=$(pane_format '#{pane_tty}')
    wait_until "the terminal in raw mode" eval "stty -F '$tty' -a | grep -q -- -icanon"
    for answer in source.ans new.inc name; do
        type_text "$answer"
        press Enter
    done
    wait_for_end
    expect_clean_end 0
    [ "$(tail -c 6 "$RUN/new.inc" | od -An -c | tr -d ' ')" = '\r\n\r\n\r\n' ] ||
        show_and_fail "$program, screen into a closed pipe: the include file is not complete"
done
exit 0
