#!/usr/bin/env bash
# Ended by a signal while it waits for a key, the program still gives the
# terminal back as it found it, leaves the next output on a fresh line, and
# dies of that signal: SIGQUIT and SIGABRT, which a crash raises, as well.
# A signal that was ignored when the program started (nohup) stays ignored.
set -u
BIN=$1 SCRATCH=$2 TOOLS=${3:-}
source "$(dirname "$0")/tmux_lib.sh"

for signal in TERM HUP INT QUIT ABRT; do
    pane_run
    wait_for_row 3 "First :"
    type_text "abc"
    wait_for_row 3 "First : abc"
    kill -s "$signal" "$(program_pid)"
    wait_for_end
    expect_clean_end $((128 + $(kill -l "$signal")))
    wait_for_row 4 "NEXT"
    expect_plain_next
done

tools=$TOOLS
TOOLS=$SCRATCH/ignoring-hup
mkdir -p "$TOOLS"
printf '#!/usr/bin/env bash\ntrap "" HUP\nexec "%s" "$@"\n' "$tools/console_host" > "$TOOLS/console_host"
chmod +x "$TOOLS/console_host"
pane_run
wait_for_row 3 "First :"
kill -s HUP "$(program_pid)"
type_text "still here"
press Enter
wait_for_row 4 "Second:"
press Enter
wait_for_end
expect_clean_end 0
wait_for_row 5 "Got [still here]"
exit 0
