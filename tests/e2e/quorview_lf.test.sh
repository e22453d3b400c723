#!/usr/bin/env bash
# quorview --lf: a file with Unix line ends (LF alone) shows as its CR LF
# twin does, as text and as a picture; an LF that a CR comes before stays
# one line end, also where a block of the file ends between the two.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

# Lines of colours and blocks, an LF at the 256 KiB block's edge after a
# CR, and a line of LF alone after CR LF ones.
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "\033[%d;%dm line %d \333\333\r\n", 30 + i % 8, 40 + (i * 3) % 8, i }' >crlf.ans
head -c 262143 crlf.ans >edge.ans
printf '\r\nafter the edge\r\n' >>edge.ans
tr -d '\r' <crlf.ans >lf.ans

for form in --plain ""; do
    # shellcheck disable=SC2086
    "$bin/quorview" $form crlf.ans >crlf.txt
    # shellcheck disable=SC2086
    "$bin/quorview" $form --lf lf.ans >lf.txt || fail "--lf $form: exit status $?"
    cmp -s crlf.txt lf.txt || fail "--lf $form: the text differs from the CR LF twin's"
    # shellcheck disable=SC2086
    "$bin/quorview" $form --lf crlf.ans | cmp -s - crlf.txt || fail "--lf $form on CR LF lines: the text changed"
done
"$bin/quorview" --plain edge.ans >edge.txt
"$bin/quorview" --plain --lf edge.ans | cmp -s - edge.txt || fail "--lf: a CR LF split between two blocks is two line ends"
"$bin/quorview" --plain lf.ans | cmp -s - crlf.txt && fail "without --lf, LF alone is no line end"

if [ -x "$tools/png_pixels" ] && [ -f /usr/share/consolefonts/cp865-8x16.psf.gz ]; then
    "$bin/quorview" --png crlf.png crlf.ans || fail "--png of the CR LF file: exit status $?"
    "$bin/quorview" --lf --png lf.png lf.ans || fail "--lf --png: exit status $?"
    "$tools/png_pixels" crlf.png >crlf.pixels
    "$tools/png_pixels" lf.png | cmp -s - crlf.pixels || fail "--lf --png: the picture differs from the CR LF twin's"
else
    not_tried "no png_pixels (libpng) or no console-data: the pictures are not compared"
fi
exit $((failures > 0))
