#!/usr/bin/env bash
# quorview --png: the image to a file and to standard output, alike byte for
# byte; every way the image cannot be made or written whole is one line on
# standard error and status 2, and no file is left where a cut-short image
# would be. The image's pixels are checked by png_picture_tests.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

font=/usr/share/consolefonts/default8x16.psf.gz
printf '\x1b[1;33;44mmenu\r\n' >menu.ans
# A picture of about 500 KB: noise compresses badly.
awk 'BEGIN { srand(7); for (i = 0; i < 400; i++) { l = ""
        for (j = 0; j < 60; j++) l = l sprintf("\033[%d;%dm%c", 30 + int(rand() * 8), 40 + int(rand() * 8), 33 + int(rand() * 90))
        printf "%s\r\n", l } }' >noisy.ans
mkdir folder

png_signature=$(printf '\x89PNG\r\n\x1a\n' | od -An -tx1)
is_png() { [ "$(head -c 8 "$1" | od -An -tx1)" = "$png_signature" ]; }

# run EXPECTED-STATUS STDERR-PATTERN WHAT PREFIX... -- ARGUMENTS...: one run
# of quorview (PREFIX a command it runs under), standard output into out.
run() {
    local status=$1 pattern=$2 what=$3 prefix=()
    shift 3
    while [ "$1" != -- ]; do prefix+=("$1"); shift; done
    shift
    "${prefix[@]}" "$bin/quorview" "$@" >out 2>err </dev/null
    local got=$?
    [ "$got" = "$status" ] || fail "$what: exit status $got, expected $status ($(cat err))"
    if [ -z "$pattern" ]; then
        [ ! -s err ] || fail "$what: standard error: $(cat err)"
    else
        [ "$(wc -l <err)" = 1 ] && grep -qx -- "$pattern" err || fail "$what: standard error: $(cat err)"
    fi
}

"$bin/quorview" --png probe.png menu.ans 2>err
if grep -q 'built without libpng' err; then
    skip_test "quorview is built without libpng (Debian: apt-get install libpng-dev zlib1g-dev, then make test)"
fi
rm -f probe.png

# --- a font that cannot be used: said at once, with what is wrong -----------
mkfifo fifo.psf
# A PSF2 font of 256 glyphs of 8x16, each stored in 32 bytes.
{ printf '\x72\xb5\x4a\x86\0\0\0\0\x20\0\0\0\0\0\0\0\0\x01\0\0\x20\0\0\0\x10\0\0\0\x08\0\0\0'
  head -c 8192 /dev/zero; } >padded.psf
# PREFIX -- ARGUMENTS | standard error (a pattern for grep -x)
font_cases=(
    "env QUORVIEW_FONT=$work/no-font -- --png menu.png menu.ans|quorview: the font $work/no-font (\$QUORVIEW_FONT) is missing (no such file)"
    "env QUORVIEW_FONT=$work/menu.ans -- --png menu.png menu.ans|quorview: the font $work/menu.ans (\$QUORVIEW_FONT) is not a PSF console font"
    "env QUORVIEW_FONT=$work/fifo.psf -- --png menu.png menu.ans|quorview: the font $work/fifo.psf (\$QUORVIEW_FONT) is not an ordinary file (a device, FIFO or socket)"
    "-- --font $work/fifo.psf --png menu.png menu.ans|quorview: the font $work/fifo.psf is not an ordinary file (a device, FIFO or socket)"
    "-- --font /dev/zero --png menu.png menu.ans|quorview: the font /dev/zero is not an ordinary file (a device, FIFO or socket)"
    "-- --font $work/folder --png menu.png menu.ans|quorview: the font $work/folder is a directory"
    "-- --font $work/padded.psf --png menu.png menu.ans|quorview: the font $work/padded.psf has glyphs of 8x16 stored in 32 bytes each, where 8x16 takes 16"
    "env QUORVIEW_FONT=$work/padded.psf -- --png menu.png menu.ans|quorview: the font $work/padded.psf (\$QUORVIEW_FONT) has glyphs of 8x16 stored in 32 bytes each, where 8x16 takes 16"
)
for case in "${font_cases[@]}"; do
    IFS='|' read -r command pattern <<<"$case"
    eval "words=($command)"
    run 2 "$pattern" "$command" timeout 10 "${words[@]}"
    [ ! -e menu.png ] || fail "$command: menu.png was made"
done

if [ ! -f "$font" ]; then
    [ "$failures" -eq 0 ] || exit 1
    skip_test "no $font (apt-get install console-data): no image is made"
fi

# --- a good run, to a file and to standard output -------------------------------
run 0 "" "to a file" -- --png menu.png menu.ans
is_png menu.png || fail "to a file: not a PNG image"
[ ! -s out ] || fail "to a file: standard output: $(cat out)"
run 0 "" "to standard output" -- --png - menu.ans
cmp -s out menu.png || fail "to standard output: not the bytes of the file"
run 0 "" "--png=FILE" -- --png=equals.png menu.ans
cmp -s equals.png menu.png || fail "--png=FILE: not the same image"

# Another font: --font's, or QUORVIEW_FONT's, the same image; an 8x8 font
# with a Unicode table makes rows of 8 pixels (an 80x25 console, 200 high).
height() { od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
small=/usr/share/consolefonts/lat9u-08.psf.gz
run 0 "" "--font, 8x8" -- --png small.png --font "$small" menu.ans
[ "$(height small.png)" = 200 ] || fail "--font, 8x8: the image is $(height small.png) pixels high"
run 0 "" "QUORVIEW_FONT, 8x8" env QUORVIEW_FONT="$small" -- --png small-env.png menu.ans
cmp -s small.png small-env.png || fail "QUORVIEW_FONT: not the image of --font's font"
run 0 "" "--font over QUORVIEW_FONT" env QUORVIEW_FONT="$work/menu.ans" -- --png small-both.png --font "$small" menu.ans
cmp -s small.png small-both.png || fail "--font over QUORVIEW_FONT: not the image of --font's font"

# An include file's picture is the one of the text it rebuilds, for both
# converters (the source's lines all end in CR LF; 50 of them, so that
# rows scroll off, in fewer bytes than a door's string holds).
head -n 50 noisy.ans >fifty.ans
run 0 "" "the include's source" -- --png fifty.png fifty.ans
for program in quorvel quorvel2; do
    rm -f "$program.inc"
    "$bin/$program" fifty.ans "$program.inc" fifty
    run 0 "" "$program's include" -- --png "$program.png" "$program.inc"
    cmp -s "$program.png" fifty.png || fail "$program's include: not the picture of its source"
done

# --- every failure a table: status 2, one line, nothing left behind ----------
# PREFIX -- ARGUMENTS | standard error (a pattern for grep -x) | file that must not be left
cases=(
    "-- --png /dev/full noisy.ans|quorview: cannot write /dev/full: No space left on device|"
    "limited -- --png limited.png noisy.ans|quorview: cannot write limited.png: File too large|limited.png"
    "-- --png folder noisy.ans|quorview: cannot write folder: Is a directory|"
    "-- --png missing/x.png noisy.ans|quorview: cannot write missing/x.png: No such file or directory|"
    "-- --png menu.png missing.ans|quorview: missing.ans: no such file|"
    "-- --png menu.ans menu.ans|quorview: cannot write menu.ans: it is the file shown|"
)
# Under a file size limit of 10 KiB.
limited() { (ulimit -f 10; exec "$@"); }
for case in "${cases[@]}"; do
    IFS='|' read -r command pattern left <<<"$case"
    eval "words=($command)"
    run 2 "$pattern" "$command" "${words[@]}"
    [ -z "$left" ] || [ ! -e "$left" ] || fail "$command: $left was left behind"
done
is_png menu.png || fail "a failed run spoiled an earlier image"
[ "$(od -An -c menu.ans | tr -d ' \n')" = '033[1;33;44mmenu\r\n' ] || fail "the file shown was written over"

# A source that cannot be read twice.
printf 'x' | "$bin/quorview" --png piped.png /dev/stdin >out 2>err
status=$?
[ "$status" = 2 ] && grep -qx "quorview: /dev/stdin: cannot be read twice, as --png reads it: save it to a file first" err ||
    fail "a pipe: status $status, $(cat err)"
[ ! -e piped.png ] || fail "a pipe: piped.png was made"

# Standard output that refuses: a full device, and a closed pipe when
# SIGPIPE is ignored (the usual end of a pager, SIGPIPE, ends the run
# without a word).
"$bin/quorview" --png - noisy.ans >/dev/full 2>err
status=$?
[ "$status" = 2 ] && grep -qx "quorview: cannot write standard output: No space left on device" err ||
    fail "standard output full: status $status, $(cat err)"
bash -c 'trap "" PIPE; "$0" --png - noisy.ans 2>err | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}' "$bin/quorview"
status=$?
[ "$status" = 2 ] && grep -qx "quorview: cannot write standard output: Broken pipe" err ||
    fail "closed pipe, SIGPIPE ignored: status $status, $(cat err)"

# A file system that is really full, where mounting works.
mkdir tiny
if mount -t tmpfs -o size=64k quorvel-png tiny 2>/dev/null; then
    cleanups+=("umount '$PWD/tiny'")
    run 2 "quorview: cannot write tiny/full.png: No space left on device" "full file system" -- --png tiny/full.png noisy.ans
    [ ! -e tiny/full.png ] || fail "full file system: the cut-short image was left"
else
    not_tried "mounting a small tmpfs does not work here: a really full file system is not tried"
fi
exit $((failures > 0))
