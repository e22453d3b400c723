#!/usr/bin/env bash
# `make install` from a fresh clone: the files git tracks (with this tree's
# uncommitted edits), nothing else, built and installed with DESTDIR, once
# with the default PREFIX and once with another. Exactly the three programs
# and a man page for each in section 1 are installed; every page is
# lint-clean under `mandoc -T lint` and `man -l` renders it without a
# warning (each check skipped, with a message, when its tool is missing).
set -u
SCRATCH=$2
SOURCE=$(cd "$(dirname "$0")/../.." && pwd) || exit 1
programs=(quorvel quorvel2 quorview)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Nothing of the make or the build that runs this test reaches the one it
# starts: no jobserver, no BUILD or PREFIX given on its command line.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES BUILD PREFIX DESTDIR

git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "SKIP: $SOURCE is not a git checkout, so there is no clone to install from"
    exit 0
}

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/clone"
(cd "$SOURCE" && git ls-files -z | xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$SCRATCH/clone" || fail "cannot copy the tracked files of $SOURCE"

# As root, an install that ignored DESTDIR would write into this machine's
# own folders; the installs run as nobody, who may write nowhere but here.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$SCRATCH")
    chown -R 65534:65534 "$SCRATCH" || fail "cannot hand $SCRATCH to nobody"
fi

# install_into ROOT PREFIX [MAKE ARGUMENTS...]: installs into ROOT and
# checks that it holds exactly the three programs and three pages, under
# PREFIX.
install_into() {
    local root=$1 prefix=$2 log=$SCRATCH/make-install.log
    shift 2
    "${as_user[@]}" make -C "$SCRATCH/clone" install DESTDIR="$root" JOBS=2 "$@" >"$log" 2>&1 ||
        fail "make install${*:+ $*} failed:"$'\n'"$(tail -n 20 "$log")"
    local expected=. path=
    for part in ${prefix//\// } bin; do
        path=$path/$part
        expected+=$'\n'.$path
    done
    expected+=$'\n'".$prefix/share"$'\n'".$prefix/share/man"$'\n'".$prefix/share/man/man1"
    for program in "${programs[@]}"; do
        expected+=$'\n'".$prefix/bin/$program"$'\n'".$prefix/share/man/man1/$program.1"
    done
    expected=$(sort <<<"$expected")
    local found
    found=$(cd "$root" 2>/dev/null && find . | sort)
    [ "$found" = "$expected" ] ||
        fail "make install${*:+ $*} installed, under $root:"$'\n'"$found"$'\n'"and not:"$'\n'"$expected"
    for program in "${programs[@]}"; do
        [ -f "$root$prefix/bin/$program" ] && [ -x "$root$prefix/bin/$program" ] ||
            fail "$root$prefix/bin/$program is not an executable file"
        [ -f "$root$prefix/share/man/man1/$program.1" ] ||
            fail "$root$prefix/share/man/man1/$program.1 is not a file"
    done
}

install_into "$SCRATCH/root" /usr/local
install_into "$SCRATCH/root-opt" /opt/quorvel PREFIX=/opt/quorvel

# The installed viewer is the program: its usage names it.
"$SCRATCH/root/usr/local/bin/quorview" --help | grep -q '^Usage: quorview ' ||
    fail "the installed quorview --help does not print its usage"

pages=$SCRATCH/root/usr/local/share/man/man1
if command -v mandoc >/dev/null; then
    for program in "${programs[@]}"; do
        lint=$(mandoc -T lint "$pages/$program.1" 2>&1) && [ -z "$lint" ] ||
            fail "mandoc -T lint on $program.1:"$'\n'"$lint"
    done
else
    echo "SKIP: no mandoc, the man pages were not linted (Debian: apt-get install mandoc)"
fi
if command -v man >/dev/null; then
    for program in "${programs[@]}"; do
        shown=$(MANWIDTH=80 man --warnings -l "$pages/$program.1" 2>"$SCRATCH/man.err") ||
            fail "man -l $program.1 failed: $(cat "$SCRATCH/man.err")"
        [ ! -s "$SCRATCH/man.err" ] || fail "man -l $program.1 warned: $(cat "$SCRATCH/man.err")"
        upper=${program^^}
        for heading in "$upper(1)" NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
            grep -q "^$heading" <<<"$shown" || fail "man -l $program.1 shows no $heading:"$'\n'"$shown"
        done
        grep -q "^ *$program " <<<"$shown" || fail "man -l $program.1 does not name $program"
    done
else
    echo "SKIP: no man, the man pages were not rendered (Debian: apt-get install man-db)"
fi
echo "PASS"
