#!/usr/bin/env bash
# quorview shows an include file as the text its statements rebuild: for
# every screen of examples/ and of the tests' fixtures, and for large random
# sources, converted by quorvel and by quorvel2, the picture (the text with
# --plain, and cell for cell with colours through a pipe) is the memory
# console's after the source up to its first mark 26, every line ended by
# CR LF; for a source whose lines all end in CR LF, the source's own
# picture. Several runs in one file, --name, the door's limit, and an
# include file that is wrong somewhere: the error names the line.
set -u
BIN=$1 SCRATCH=$2 TOOLS=$3
tests=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$tests/.." && pwd)
cells=$TOOLS/quorview_cells
rm -rf "$SCRATCH" && mkdir -p "$SCRATCH" && cd "$SCRATCH" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The text an include file of SOURCE rebuilds, worked out apart from the
# programs: the bytes before the first mark 26, each line (ended by CR LF,
# by CR alone or by the end) ended by CR LF.
rebuilt() {  # SOURCE
    perl -0777 -ne 's/\x1a.*//s; s/\r\n?/\r\n/g; $_ .= "\r\n" if length && !/\r\n\z/; print' "$1"
}

# Random screens, the same on every run: text of every byte but the mark,
# colour and cursor sequences, double quotes, and every kind of line end.
random_screen() {  # SEED BYTES LINE-ENDS(mixed|crlf)
    perl -e '
        my ($seed, $size, $ends) = @ARGV;
        srand($seed);
        my @finals = split //, "ABCDHJKfmsu";
        my @mixed = ("\r\n", "\r\n", "\r", "\n", "\r\r\n");
        my $out = "";
        while (length $out < $size) {
            my $pick = int(rand(10));
            if ($pick < 4) {
                for (1 .. int(rand(60))) { my $c = int(rand(256)); $out .= chr($c) unless $c == 26 || $c == 13 }
            } elsif ($pick < 7) {
                $out .= "\e[" . join(";", map { int(rand(110)) } 0 .. int(rand(3))) . $finals[int(rand(@finals))];
            } elsif ($pick < 8) {
                $out .= "\"" x (1 + int(rand(3)));
            } else {
                $out .= $ends eq "crlf" ? "\r\n" : $mixed[int(rand(@mixed))];
            }
        }
        $out .= "\r\n" if $ends eq "crlf" && $out !~ /\r\n\z/;
        print $out;
    ' "$@"
}

sources=("$root"/examples/*.ans "$tests"/ansi/fixtures/*.ans "$tests"/quorview/fixtures/*.ans)
random_screen 1 300000 mixed >random-mixed.ans
random_screen 2 200000 crlf >random-crlf.ans
{ random_screen 3 40000 mixed; printf '\x1a\x1b[2JHIDDEN\r\n'; } >random-marked.ans
random_screen 4 5000 mixed | head -c 4999 >random-no-end.ans
sources+=(random-mixed.ans random-crlf.ans random-marked.ans random-no-end.ans)

# Fails unless quorview ARGUMENTS shows what the memory console draws of TEXT.
same_picture() {  # WHAT TEXT ARGUMENTS...
    local what=$1 text=$2
    shift 2
    "$BIN/quorview" --plain "$@" >shown.txt 2>shown.err </dev/null || fail "$what --plain: exit status $?"
    "$cells" draw "$text" 80x25 plain >expected.txt
    cmp -s expected.txt shown.txt || fail "$what --plain: not the picture of the rebuilt text
$(diff expected.txt shown.txt | head -n 10)"
    "$BIN/quorview" "$@" </dev/null 2>/dev/null | "$cells" decode >shown.cells
    "$cells" draw "$text" 80x25 visible >expected.cells
    cmp -s expected.cells shown.cells || fail "$what: not the picture of the rebuilt text, cell for cell
$(diff expected.cells shown.cells | head -n 10)"
}

for source in "${sources[@]}"; do
    name=$(basename "$source")
    rebuilt "$source" >rebuilt.txt
    for program in quorvel quorvel2; do
        what="$name by $program"
        # Known by its content, whatever its name.
        rm -f "$name.$program"
        "$BIN/$program" "$source" "$name.$program" screen >/dev/null 2>&1 || fail "$what: $program ended with $?"
        same_picture "$what" rebuilt.txt "$name.$program"
        # The door's string holds 32,750 bytes at most.
        warned=no
        grep -q "^quorview: $name.$program: warning: .* more than the 32,750 a door's string can hold$" shown.err && warned=yes
        expected=no
        [ "$program" = quorvel ] && [ "$(wc -c <rebuilt.txt)" -gt 32750 ] && expected=yes
        [ "$warned" = "$expected" ] || fail "$what: the door's limit: warned $warned, expected $expected: $(cat shown.err)"
        [ "$(wc -l <shown.err)" = "$([ "$expected" = yes ] && echo 1 || echo 0)" ] || fail "$what: standard error: $(cat shown.err)"
    done
    # Lines that all end in CR LF: the include shows the source itself.
    mark=$(LC_ALL=C grep -obaU $'\x1a' "$source" | head -n 1 | cut -d: -f1)
    head -c "${mark:-$(wc -c <"$source")}" "$source" >before-mark.ans
    if cmp -s rebuilt.txt before-mark.ans; then
        "$BIN/quorview" --plain "$source" >source.txt </dev/null
        cmp -s source.txt shown.txt || fail "$name: the include's picture is not the source's own"
    fi
done
cmp -s <(rebuilt random-crlf.ans) random-crlf.ans || fail "random-crlf.ans: its lines do not all end in CR LF"

# Both converters into one file, and twice: each variable in the order
# written, or the one --name picks.
menu=$root/examples/menu.ans
screen=$tests/ansi/fixtures/screen.ans
rm -f both.inc
"$BIN/quorvel" "$menu" both.inc menu >/dev/null && "$BIN/quorvel2" "$screen" both.inc screen >/dev/null &&
    "$BIN/quorvel" "$screen" both.inc other >/dev/null || fail "three runs into one file ended with $?"
{ rebuilt "$menu"; rebuilt "$screen"; rebuilt "$screen"; } >all.txt
same_picture "three runs, all shown" all.txt both.inc
rebuilt "$menu" >menu.txt
same_picture "--name=menu" menu.txt --name=menu both.inc
rebuilt "$screen" >screen.txt
same_picture "--name SCREEN\$" screen.txt --name 'SCREEN$' both.inc

# An include file that is wrong: the error names the file and the line;
# status 2; nothing on standard output. The good one: a run of each.
good() { rm -f good.inc; "$BIN/quorvel" "$menu" good.inc menu >/dev/null && "$BIN/quorvel2" "$screen" good.inc logo >/dev/null; }
good
d=$(grep -an '^dim logo' good.inc | cut -d: -f1)
# how the good include is edited (a sed script) | standard error (grep -x)
edits=(
    "$((d + 2))a PRINT \"hello\"\r|quorview: wrong.inc: line $((d + 3)): not a statement that quorvel or quorvel2 writes: 'PRINT \"hello\"'"
    "$((d + 2))d|quorview: wrong.inc: line $((d + 2)): index out of order: logo\\\$(3) where logo\\\$(2) comes next"
    "${d}d|quorview: wrong.inc: line $d: logo\\\$(1) with no dim of logo\\\$ before it"
    "s/^menu\\\$ = t\\\$//|quorview: wrong.inc: line $d: the text that t\\\$ = \"\" on line 1 begins is never named (NAME = t\\\$)"
    "$((d + 4))s/+CHR.*/\r/|quorview: wrong.inc: line $((d + 4)): cut short: the line ends before +CHR\\\$(13,10)"
    "s/\r\$//|quorview: wrong.inc: line 1: ends in LF alone: every line of an include file ends in CR LF"
    "1d|quorview: wrong.inc: --name is for include files, and this is none"
)
for case in "${edits[@]}"; do
    IFS='|' read -r edit message <<<"$case"
    good
    LC_ALL=C sed -e "$edit" good.inc >wrong.inc
    "$BIN/quorview" --name logo wrong.inc >out.txt 2>err.txt </dev/null
    status=$?
    [ "$status" = 2 ] || fail "'$edit': exit status $status"
    [ ! -s out.txt ] || fail "'$edit': standard output: $(head -c 200 out.txt)"
    [ "$(wc -l <err.txt)" = 1 ] && grep -qx -- "$message" err.txt || fail "'$edit': standard error: $(cat err.txt)"
done
# The last line of a file cut short.
good
head -c "$(($(wc -c <good.inc) - 20))" good.inc >wrong.inc
"$BIN/quorview" wrong.inc >out.txt 2>err.txt
[ $? = 2 ] && [ ! -s out.txt ] && grep -qx "quorview: wrong.inc: line [0-9]*: cut short: .*" err.txt ||
    fail "a file cut short: $(cat err.txt)"
"$BIN/quorview" --name nothing good.inc >out.txt 2>err.txt
[ $? = 2 ] && [ ! -s out.txt ] && grep -qx 'quorview: good.inc: no variable nothing in it; it holds menu\$, logo\$()' err.txt ||
    fail "--name of no variable: $(cat err.txt)"

[ "$failures" = 0 ]
