#!/usr/bin/env bash
# The variable's name as given, in both programs and both modes: a "$"
# added unless its last character is one (an empty name becomes "$",
# "logo " becomes "logo $"). A name that is no BASIC variable name
# converts, with one warning line on standard error (with the questions,
# only where standard error is not the screen: a file here); the screen
# never shows it. Refused with status 3 before any file is opened: a name
# holding the mark 26, a CR or an LF, and a NAME argument longer than the
# 255 characters a typed answer holds (a 40,000-byte one once converted
# whole before failing with error 15).
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work
printf 'A\r\nB\r\n' > logo.ans
rule="warning: not a BASIC variable name (a letter, then letters, digits and periods, and an optional \$ at its end); written as"
long=$(printf 'n%.0s' $(seq 1 255))

# The name in the include file's lines: quorvel's last statement, quorvel2's dim.
name_in() {  # PROGRAM FILE
    [ -f "$2" ] || return
    if [ "$1" = quorvel ]; then sed -n 's/^\(.*\) = t\$\r$/\1/p' "$2"; else sed -n 's/^dim \(.*\)(2)\r$/\1/p' "$2"; fi
}

# given | written as | warned
cases=("logo|logo\$|" "Menu.2|Menu.2\$|" "z9.\$|z9.\$|" "$long|$long\$|"
       "|\$|yes" "\$|\$|yes" "logo |logo \$|yes" "a-b|a-b\$|yes" "a\$b|a\$b\$|yes" "logo\$\$|logo\$\$|yes"
       "1st|1st\$|yes" "café|café\$|yes" "a_b|a_b\$|yes")
for program in quorvel quorvel2; do
    for case in "${cases[@]}"; do
        IFS='|' read -r name written warned <<< "$case"
        for mode in arguments questions; do
            # A typed answer is CP437 in the file: the UTF-8 name is the argument's alone.
            [ "$mode" = questions ] && [ "$name" = café ] && continue
            what="$program, the name '${name:0:20}' ($mode)"
            rm -f new.inc
            if [ "$mode" = arguments ]; then
                "$bin/$program" logo.ans new.inc "$name" > screen 2> err
            else
                printf '%s\n' logo.ans new.inc "$name" | "$bin/$program" > screen 2> err
            fi
            status=$?
            [ "$status" -eq 0 ] || fail "$what: exit status $status, not 0"
            [ "$(name_in "$program" new.inc)" = "$written" ] || fail "$what: written as '$(name_in "$program" new.inc)'"
            expected=
            [ -n "$warned" ] && expected="$program: $rule '$written'"
            [ "$(cat err)" = "$expected" ] || fail "$what: standard error '$(cat err)'"
            grep -q 'warning' screen && fail "$what: a warning on the screen"
        done
    done

    for name in $'logo\x1a' $'a\rb' $'a\nb' "${long}x" "$(head -c 40000 /dev/zero | tr '\0' n)"; do
        what="$program, the name of ${#name} characters '$(printf %q "${name:0:8}")'"
        rm -f new.inc
        "$bin/$program" logo.ans new.inc "$name" > out 2> err
        status=$?
        [ "$status" -eq 3 ] || fail "$what: exit status $status, not 3"
        [ -e new.inc ] && fail "$what: the include file was made"
        [ "$(wc -l < err)" -eq 1 ] || fail "$what: standard error '$(head -c 300 err)'"
    done
done
exit $((failures > 0))
