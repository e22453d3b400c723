#!/usr/bin/env bash
# `make install` from a fresh clone: the files git tracks (with this tree's
# uncommitted edits), nothing else, built and installed with DESTDIR, once
# with the default PREFIX and once with another. Exactly the three programs
# and a man page for each in section 1 are installed, and `make uninstall`
# with the same PREFIX and DESTDIR removes them all and nothing else, though
# another install elsewhere came between; `make install-strip` installs the
# same files with programs that carry no symbols. Every page is lint-clean
# under `mandoc -T lint` and `man -l` renders it without a warning (each
# check left out, saying so, when its tool is missing). Without git the
# test is skipped.
set -u
SCRATCH=$2
SKIPPED=77
SOURCE=$(cd "$(dirname "$0")/../.." && pwd) || exit 1
programs=(quorvel quorvel2 quorview)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Nothing of the make or the build that runs this test reaches the one it
# starts: no jobserver, no BUILD or PREFIX given on its command line.
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES BUILD PREFIX DESTDIR

command -v git >/dev/null || {
    echo "SKIP: git is not installed, so there is no clone to install from (Debian: apt-get install git)"
    exit $SKIPPED
}
git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "SKIP: $SOURCE is not a git checkout, so there is no clone to install from"
    exit $SKIPPED
}

rm -rf "$SCRATCH"
mkdir -p "$SCRATCH" || exit 1
# As root, an install that ignored DESTDIR would write into this machine's
# own folders; the installs run as nobody, who may write nowhere but in a
# place of its own. That place is outside this clone, which may lie where
# only its owner may enter (root's home), so nobody can reach it.
as_user=()
PLACE=$SCRATCH
if [ "$(id -u)" = 0 ]; then
    PLACE=$(mktemp -d /tmp/quorvel-install.XXXXXX) || fail "cannot make a folder for nobody under /tmp"
    trap 'rm -rf "$PLACE"' EXIT
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$PLACE")
fi
mkdir -p "$PLACE/clone"
(cd "$SOURCE" && git ls-files -z | xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$PLACE/clone" || fail "cannot copy the tracked files of $SOURCE"
[ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$PLACE" || fail "cannot hand $PLACE to nobody"

# run_make WHAT ROOT [MAKE ARGUMENTS...]: make WHAT in the clone with
# DESTDIR=ROOT, as the user the installs run as.
run_make() {
    local what=$1 root=$2 log=$SCRATCH/make.log
    shift 2
    "${as_user[@]}" make -C "$PLACE/clone" "$what" DESTDIR="$root" JOBS=2 "$@" >"$log" 2>&1 ||
        fail "make $what${*:+ $*} failed:"$'\n'"$(tail -n 20 "$log")"
}

# The files and folders under ROOT, one a line, sorted.
tree_of() { (cd "$1" 2>/dev/null && find . | sort); }

# expect_tree WHAT ROOT PREFIX FILE...: ROOT holds PREFIX's folders, bin and
# share/man/man1 in it, and the FILEs (paths under PREFIX), nothing else.
expect_tree() {
    local what=$1 root=$2 prefix=$3 expected=. path=
    shift 3
    for part in ${prefix//\// } bin; do
        path=$path/$part
        expected+=$'\n'.$path
    done
    expected+=$'\n'".$prefix/share"$'\n'".$prefix/share/man"$'\n'".$prefix/share/man/man1"
    for path in "$@"; do expected+=$'\n'".$prefix/$path"; done
    expected=$(sort <<<"$expected")
    local found
    found=$(tree_of "$root")
    [ "$found" = "$expected" ] || fail "$what left, under $root:"$'\n'"$found"$'\n'"and not:"$'\n'"$expected"
}

installed=()
for program in "${programs[@]}"; do installed+=("bin/$program" "share/man/man1/$program.1"); done

# install_into WHAT ROOT PREFIX [MAKE ARGUMENTS...]: make WHAT (install or
# install-strip) into ROOT, which then holds exactly the three programs and
# three pages under PREFIX.
install_into() {
    local what=$1 root=$2 prefix=$3
    shift 3
    run_make "$what" "$root" "$@"
    expect_tree "make $what${*:+ $*}" "$root" "$prefix" "${installed[@]}"
    for program in "${programs[@]}"; do
        [ -f "$root$prefix/bin/$program" ] && [ -x "$root$prefix/bin/$program" ] ||
            fail "$root$prefix/bin/$program is not an executable file"
        [ -f "$root$prefix/share/man/man1/$program.1" ] ||
            fail "$root$prefix/share/man/man1/$program.1 is not a file"
    done
}

# True when the program carries its symbols.
has_symbols() { readelf -S "$1" | grep -q '\.symtab'; }

install_into install "$PLACE/root" /usr/local
install_into install "$PLACE/root-opt" /opt/quorvel PREFIX=/opt/quorvel
install_into install-strip "$PLACE/root-strip" /usr/local
for program in "${programs[@]}"; do
    has_symbols "$PLACE/root/usr/local/bin/$program" || fail "make install: $program has no symbols to strip"
    ! has_symbols "$PLACE/root-strip/usr/local/bin/$program" || fail "make install-strip: $program keeps its symbols"
done

# The installed viewer is the program: its usage names it.
"$PLACE/root/usr/local/bin/quorview" --help | grep -q '^Usage: quorview ' ||
    fail "the installed quorview --help does not print its usage"

# make uninstall, with the DESTDIR and PREFIX of an install, removes what
# that install put there and nothing else, the other installs' files
# included; a second time there is nothing to remove, and it says so.
cp -r "$PLACE/root" "$SCRATCH/pages-root"
printf 'mine\n' >"$PLACE/root/usr/local/bin/mine"
[ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$PLACE/root/usr/local/bin/mine"
run_make uninstall "$PLACE/root"
expect_tree "make uninstall" "$PLACE/root" /usr/local bin/mine
expect_tree "make uninstall of /usr/local" "$PLACE/root-opt" /opt/quorvel "${installed[@]}"
run_make uninstall "$PLACE/root-opt" PREFIX=/opt/quorvel
expect_tree "make uninstall PREFIX=/opt/quorvel" "$PLACE/root-opt" /opt/quorvel
"${as_user[@]}" make -C "$PLACE/clone" uninstall DESTDIR="$PLACE/root" >"$SCRATCH/again.log" 2>&1 &&
    fail "a second make uninstall succeeded"
grep -q "nothing was installed into $PLACE/root/usr/local" "$SCRATCH/again.log" ||
    fail "a second make uninstall said: $(cat "$SCRATCH/again.log")"

pages=$SCRATCH/pages-root/usr/local/share/man/man1
if command -v mandoc >/dev/null; then
    for program in "${programs[@]}"; do
        lint=$(mandoc -T lint "$pages/$program.1" 2>&1) && [ -z "$lint" ] ||
            fail "mandoc -T lint on $program.1:"$'\n'"$lint"
    done
else
    echo "not tried here: no mandoc, the man pages were not linted (Debian: apt-get install mandoc)"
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
    echo "not tried here: no man, the man pages were not rendered (Debian: apt-get install man-db)"
fi
echo "PASS"
