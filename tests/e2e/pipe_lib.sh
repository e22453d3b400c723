# Helpers for the end-to-end tests that feed a program its answers through a
# pipe and read its screen as text. Sourced by a *.test.sh script with the
# programs' folder, its scratch folder and the test programs' folder (the
# programs' folder when not given) as arguments; the script then runs in a
# fresh scratch folder.
set -u
bin=$1
work=$2
tools=${3:-$1}
tools=$(cd "$tools" && pwd) || exit 1
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
failures=0
SCREEN=
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_include() {  # FILE EXPECTED-BYTES(printf format) WHAT
    if ! cmp -s "$1" <(printf "$2"); then
        fail "$3: include file differs"
        od -c "$1" | head -20
    fi
}

# Ends the test when anything has failed, with the last screen shown.
stop_on_failure() {
    [ "$failures" -eq 0 ] && return 0
    echo "--- last screen:"
    printf '%s\n' "$SCREEN"
    exit 1
}
