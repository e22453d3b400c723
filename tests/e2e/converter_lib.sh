# The converters' screen and a sample run of theirs, for the end-to-end
# tests that type the answers at a terminal. Sourced after tmux_lib.sh.

rule=$(printf '─%.0s' $(seq 79))
declare -A banner=([quorvel]="        Quorvel v1.0 utility for Tessaline door library by Pendrick"
                   [quorvel2]="        Quorvel2 v1.0 utility for Tessaline door library by Pendrick")
prompts=("Full pathname to ANSI/ASCII file: " "Full pathname to .INC file      : " "")
declare -A last_prompt=([quorvel]="String variable to create       : " [quorvel2]="String array to create          : ")

# The sample: its source, made in the working folder, the three answers,
# and the include file each program makes of it.
make_sample() { printf 'Hi "you"\r\nBye\x1a' >small.ans; }
answers=(small.ans small.inc logo)
declare -A sample_include=(
    [quorvel]='t$ = ""\r\nt$=t$+"Hi "+chr$(34)+"you"+chr$(34)+""+CHR$(13,10)\r\nt$=t$+"Bye"+CHR$(13,10)\r\nlogo$ = t$\r\n\r\n\r\n'
    [quorvel2]='dim logo$(2)\r\nlogo$(1) = "Hi "+chr$(34)+"you"+chr$(34)+""+CHR$(13,10)\r\nlogo$(2) = "Bye"+CHR$(13,10)\r\n\r\n\r\n')

prompt_of() { [ "$2" = 3 ] && printf '%s' "${last_prompt[$1]}" || printf '%s' "${prompts[$2 - 1]}"; }

# The screen's rows (as tmux shows them, trailing blanks cut) while
# question N waits with TYPED typed, the earlier ones answered as in the
# sample; N 4 for the final screen, "Done!" on it. ROWS rows in all.
converter_screen() {  # PROGRAM N TYPED ROWS
    local rows=("${banner[$1]}" "                       ANSI/ASCII screens to BASIC include files" "$rule" "") k
    for ((k = 1; k < $2 && k <= 3; k++)); do rows+=("$(prompt_of "$1" "$k")${answers[k - 1]}"); done
    if (($2 <= 3)); then rows+=("$(prompt_of "$1" "$2")$3"); else rows+=("" "Done!"); fi
    while ((${#rows[@]} < $4)); do rows+=(""); done
    printf '%s\n' "${rows[@]}" | sed 's/ *$//'
}

# Where the cursor stands while question N waits with TYPED typed, as tmux
# gives it (x,y from 0).
converter_cursor() { echo "$(($(prompt_of "$1" "$2" | wc -m) + ${#3})),$((3 + $2))"; }

# The answers of the sample still to be typed after TYPED at question N.
finish_answers() {  # N TYPED
    local k
    type_text "${answers[$1 - 1]#"$2"}"
    press Enter
    for ((k = $1 + 1; k <= 3; k++)); do
        type_text "${answers[k - 1]}"
        press Enter
    done
}
