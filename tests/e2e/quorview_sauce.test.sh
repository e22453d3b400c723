#!/usr/bin/env bash
# A SAUCE record sets how quorview shows its file, as text and as a PNG
# image: the width (132 columns), iCE colours on and off, 9-pixel letters
# (720 pixels for 80 columns; the ninth column repeats the eighth for the
# line-drawing codes C0 to DF, and is dark for any other), the fonts named
# "IBM EGA" (8x14) and "IBM VGA50" (8x8), and a name no font serves (said,
# and drawn in the default font). Each image is compared pixel for pixel
# with ansilove's -S where ansilove draws the same case, over the rows both
# draw. --no-sauce and --size override the record.
source "$(dirname "$0")/robust_lib.sh" "$@"
fresh_work

word() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
# sauce WIDTH LINES FLAGS FONT: the mark 26 and a SAUCE record of an ANSi
# file.
sauce() {
    printf '\032SAUCE00%-35s%-20s%-20s%s' "Test" "tester" "" "20270102"
    printf '\0\0\0\0\001\001'
    word "$1"
    word "$2"
    printf '\0\0\0\0\0'
    printf "\\x$(printf %02x "$3")"
    printf '%s' "$4"
    head -c $((22 - ${#4})) /dev/zero
}
# Three rows of 150 columns: a blinking bright white word on blue, then in
# brown a line C4, letters, the shade B1, the block DB and the line B3.
body() {
    local row
    for row in 1 2 3; do
        printf '\033[0;1;37;44;5mBLINK\033[0;33;40m \304\304\304\304 HMW \261\333\263 %s%-20s\r\n' \
            "$(printf 'x%.0s' $(seq 100))" "$row...................."
    done
    printf '\033[0m'
}
# case | width | lines | flags | font
cases=(
    "w132|132|0|0|IBM VGA"
    "ice|80|0|1|IBM VGA"
    "noice|80|0|0|IBM VGA"
    "nine|80|0|4|IBM VGA"
    "ega|80|0|0|IBM EGA"
    "vga50|80|0|0|IBM VGA50"
    "bogus|80|0|0|Bogus Font"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name width lines flags font <<<"$case"
    { body; sauce "$width" "$lines" "$flags" "$font"; } >"$name.ans"
done

# --- as text -----------------------------------------------------------------
first_line=$(body | head -n 1 | sed 's/\x1b\[[0-9;]*m//g' | tr -d '\r' | iconv -f CP437 -t UTF-8)
"$bin/quorview" --plain w132.ans >out.txt || fail "w132 --plain: exit status $?"
[ "$(head -n 1 out.txt)" = "${first_line:0:132}" ] || fail "width 132: the first row is $(head -n 1 out.txt)"
"$bin/quorview" --plain --no-sauce w132.ans >out.txt
[ "$(head -n 1 out.txt)" = "${first_line:0:80}" ] || fail "--no-sauce: the first row is $(head -n 1 out.txt)"
"$bin/quorview" --plain --size 100x25 w132.ans >out.txt
[ "$(head -n 1 out.txt)" = "${first_line:0:100}" ] || fail "--size 100x25: the first row is $(head -n 1 out.txt)"
# Bright white on blue with bit 7: bright blue behind it (SGR 104), or
# blinking (SGR 5) on blue.
# case | SGR expected | SGR that must not come
colours=(
    $'ice|\e[0;97;104m|\e[0;5;'
    $'noice|\e[0;5;97;44m|;104m'
)
for case in "${colours[@]}"; do
    IFS='|' read -r name wanted unwanted <<<"$case"
    "$bin/quorview" "$name.ans" >out.txt </dev/null || fail "$name as text: exit status $?"
    grep -qF -- "$wanted" out.txt || fail "$name as text: no $(printf %q "$wanted")"
    ! grep -qF -- "$unwanted" out.txt || fail "$name as text: $(printf %q "$unwanted")"
done
"$bin/quorview" --no-sauce ice.ans | grep -qF $'\e[0;5;97;44m' || fail "--no-sauce: iCE colours still taken"

# --- as pictures --------------------------------------------------------------
if [ ! -x "$tools/png_pixels" ]; then
    not_tried "quorview is built without libpng: no picture is drawn (Debian: apt-get install libpng-dev zlib1g-dev, then make test)"
    exit $((failures > 0))
fi
if [ ! -f /usr/share/consolefonts/cp865-8x16.psf.gz ]; then
    not_tried "no console-data (Debian: apt-get install console-data): no picture is drawn"
    exit $((failures > 0))
fi
pixels() { "$tools/png_pixels" "$@"; }
have_ansilove=yes
command -v ansilove >/dev/null || { have_ansilove=; not_tried "no ansilove (Debian: apt-get install ansilove): not compared with it"; }

# case | the picture's size | ansilove draws it too
pictures=(
    "w132|1056x400|yes"
    "ice|640x400|yes"
    "noice|640x400|yes"
    "nine|720x400|yes"
    "ega|640x350|"
    "vga50|640x200|yes"
    "bogus|640x400|yes"
)
for case in "${pictures[@]}"; do
    IFS='|' read -r name size compared <<<"$case"
    "$bin/quorview" --png "$name.png" "$name.ans" 2>err.txt || fail "$name --png: exit status $? ($(cat err.txt))"
    [ "$(pixels "$name.png" | head -n 1)" = "$size" ] || fail "$name: the picture is $(pixels "$name.png" | head -n 1), not $size"
    if [ "$name" = bogus ]; then
        grep -qx "quorview: bogus.ans: the font the SAUCE record names, Bogus Font, is not one quorview has: drawn in the default font" err.txt ||
            fail "bogus: standard error: $(cat err.txt)"
    else
        [ ! -s err.txt ] || fail "$name --png: standard error: $(cat err.txt)"
    fi
    [ -n "$compared" ] && [ -n "$have_ansilove" ] || continue
    ansilove -S -q -o "$name.ansilove.png" "$name.ans" >/dev/null 2>&1 || fail "ansilove -S $name.ans: exit status $?"
    theirs=$(pixels "$name.ansilove.png" | head -n 1)
    [ "${theirs%x*}" = "${size%x*}" ] || fail "$name: ansilove's picture is $theirs wide"
    rows=$((${theirs#*x} + 1))
    cmp -s <(pixels "$name.png" | sed -n "2,${rows}p") <(pixels "$name.ansilove.png" | sed -n "2,${rows}p") ||
        fail "$name: the pixels differ from ansilove's"
done
cmp -s bogus.png noice.png || fail "bogus: not drawn in the default font"
"$bin/quorview" --no-sauce --png plain.png nine.ans && [ "$(pixels plain.png | head -n 1)" = 640x400 ] ||
    fail "--no-sauce: 9-pixel letters still taken"

# The ninth column of the first row: the line C4 (column 7) lit where its
# eighth is, the letter M (column 13) and the shade B1 (column 16), which
# has ink in its eighth column, dark throughout.
# column | rule
ninth=("6|repeats" "12|dark" "15|dark")
for case in "${ninth[@]}"; do
    IFS='|' read -r column rule <<<"$case"
    eighth_lit=0
    for y in $(seq 0 15); do
        eighth=$(pixels nine.png $((column * 9 + 7)) "$y")
        ninth=$(pixels nine.png $((column * 9 + 8)) "$y")
        [ "$eighth" = 000000 ] || eighth_lit=$((eighth_lit + 1))
        expected=000000
        [ "$rule" = repeats ] && expected=$eighth
        [ "$ninth" = "$expected" ] || fail "9-pixel letters, column $((column + 1)), row $y: the ninth pixel is $ninth, not $expected"
    done
    [ "$column" = 12 ] || [ "$eighth_lit" -gt 0 ] || fail "column $((column + 1)): its eighth column has no ink, the case shows nothing"
done
exit $((failures > 0))
