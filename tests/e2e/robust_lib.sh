# Helpers for the fault tests (robust_*.test.sh): running a program with its
# three answers, checking its fatal error report, and the ways to deny a
# file to it that hold for whoever runs the tests, root included (root
# ignores file modes). Sourced with the test's own arguments, PROGRAMS
# SCRATCH [TOOLS]: sets bin (the programs' folder), work (the scratch
# folder) and tools (the test programs' folder; the programs' folder when
# not given), and makes an unset variable an error.

set -u
bin=$(cd "$1" && pwd) || exit 1
work=$2
tools=$(cd "${3:-$bin}" && pwd) || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A case that cannot be tried on this machine; the test goes on without it.
# A test none of whose cases can run ends with skip_test instead.
not_tried() { echo "not tried here: $*"; }
skip_test() { echo "SKIP: $*"; exit 77; }

require_tools() {  # NAME...: ends the test unless each is in tools
    local name
    for name in "$@"; do
        [ -x "$tools/$name" ] || { fail "no test program $tools/$name"; exit 1; }
    done
}

# Undone in reverse order on every way out, failures included.
cleanups=()
run_cleanups() {
    local i
    for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" 2>/dev/null; done
    cleanups=()
}
on_exit() { run_cleanups; }
trap on_exit EXIT

# A scratch folder that an earlier, interrupted run may have left with an
# immutable file or a mount in it.
fresh_work() {
    if [ -d "$work" ]; then
        grep -F " $work/" /proc/mounts | cut -d' ' -f2 | sort -r | while read -r point; do umount "$point"; done
        command -v chattr >/dev/null && chattr -R -i "$work" 2>/dev/null
        chmod -R u+rwx "$work" 2>/dev/null
        rm -rf "$work"
    fi
    mkdir -p "$work" && cd "$work" || exit 1
}

# run_program PROGRAM SOURCE INCLUDE NAME [PREFIX...]: the answers through a
# pipe, the screen into SCREEN, the exit status into STATUS. PREFIX is a
# command the program runs under (another user, a limit). The words of
# PROGRAM_ARGS, when set, are the program's arguments (a fault build's
# plan).
PROGRAM_ARGS=()
run_program() {
    local program=$1 source=$2 include=$3 name=$4
    shift 4
    printf '%s\n' "$source" "$include" "$name" > answers
    "$@" "$program" "${PROGRAM_ARGS[@]}" < answers > screen
    STATUS=$?
    SCREEN=$(cat screen)
}

expect_report() {  # NUMBER LOCATION WHAT
    [ "$STATUS" -eq "$1" ] || fail "$3: exit status $STATUS, not $1"
    printf '%s\n' "$SCREEN" | grep -qxF "Error $1 at pgm-ctr: $2" || fail "$3: no row 'Error $1 at pgm-ctr: $2'"
    printf '%s\n' "$SCREEN" | grep -qx 'Done!' && fail "$3: Done! after an error"
}

# Every entry below the current folder, with the digest of each file's
# bytes (or its size and time when it may not be read); the run's own
# answers and screen left out.
files_state() {
    local entry
    find . -mindepth 1 ! -path ./screen ! -path ./answers -print0 | sort -z |
        while IFS= read -r -d '' entry; do
            if [ -f "$entry" ] && [ -r "$entry" ]; then
                md5sum "$entry"
            else
                stat -c '%n %F %s %Y' "$entry"
            fi
        done
}

show_screen_on_failure() {
    if [ "$failures" -ne 0 ]; then
        echo "--- last screen:"
        printf '%s\n' "$SCREEN"
        exit 1
    fi
}

# --- Ways to deny a file -------------------------------------------------------

# An immutable file or folder refuses writing even to root (chattr +i; needs
# CAP_LINUX_IMMUTABLE and a file system that has the flag).
immutable_works() {
    command -v chattr >/dev/null || return 1
    : > .probe-immutable
    if chattr +i .probe-immutable 2>/dev/null; then
        local refused=1
        (echo x >> .probe-immutable) 2>/dev/null && refused=0
        chattr -i .probe-immutable
        rm -f .probe-immutable
        return $((1 - refused))
    fi
    rm -f .probe-immutable
    return 1
}
make_immutable() {  # PATH
    chattr +i "$1" && cleanups+=("chattr -i '$PWD/$1'")
}

# A folder bound read-only onto itself (needs the right to mount).
read_only_mount_works() {
    mkdir -p .probe-mount
    if mount --bind .probe-mount .probe-mount 2>/dev/null; then
        local refused=0
        if mount -o remount,ro,bind .probe-mount 2>/dev/null; then
            (: > .probe-mount/x) 2>/dev/null || refused=1
        fi
        umount .probe-mount
        rm -rf .probe-mount
        [ "$refused" -eq 1 ]
        return
    fi
    rm -rf .probe-mount
    return 1
}
mount_read_only() {  # FOLDER
    mount --bind "$1" "$1" && cleanups+=("umount '$PWD/$1'") && mount -o remount,ro,bind "$1"
}

# A user whom file modes bind: the tests' own user when it is not root,
# else nobody (setpriv), else an unmapped user namespace (unshare). That user
# may not reach the build (a checkout under /root), so the programs are
# copied to a folder of their own under /tmp that anyone can reach, and the
# caller goes on in its folder work/. Sets AS_OTHER to the command prefix
# and OTHER_BIN to the programs' folder; fails when there is no such user.
AS_OTHER=()
OTHER_BIN=
enter_other_user_place() {
    local place candidate candidates=()
    place=$(mktemp -d /tmp/quorvel-robust.XXXXXX) || return 1
    cleanups+=("chmod -R u+rwx '$place'; rm -rf '$place'")
    chmod 755 "$place" && mkdir -p "$place/bin" "$place/work" && chmod 755 "$place/bin" "$place/work" || return 1
    cp "$bin/quorvel" "$bin/quorvel2" "$place/bin/" || return 1
    : > "$place/work/.probe"
    chmod 000 "$place/work/.probe"
    if [ "$(id -u)" -ne 0 ]; then
        candidates=("env")
    else
        candidates=("setpriv --reuid=65534 --regid=65534 --clear-groups --" "unshare --user --")
    fi
    for candidate in "${candidates[@]}"; do
        read -ra AS_OTHER <<< "$candidate"
        if "${AS_OTHER[@]}" test -x "$place/bin/quorvel" 2>/dev/null &&
            "${AS_OTHER[@]}" test -e "$place/work/.probe" 2>/dev/null &&
            ! "${AS_OTHER[@]}" test -r "$place/work/.probe" 2>/dev/null; then
            rm -f "$place/work/.probe"
            OTHER_BIN=$place/bin
            cd "$place/work" || return 1
            return 0
        fi
    done
    AS_OTHER=()
    return 1
}
