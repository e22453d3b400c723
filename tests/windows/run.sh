#!/usr/bin/env bash
# The Windows programs under wine against the Linux build's, byte for byte:
# the same include files, screen text and exit statuses for the examples,
# the fixtures and large random sources, from a pipe and in the argument
# mode; the same statuses for the errors a run can provoke (a missing
# folder, a folder as the include file, the include file the source itself,
# the include file locked by another run, a full disk where one can be
# mounted); whole lines after a Ctrl-C; and
# quorview's text output and PNG images.
#   tests/windows/run.sh LINUX_BIN WINDOWS_BIN SCRATCH
# WINEPREFIX, when set, is used as it is (see wine_lib.sh).
set -u
declare -A status
source "$(dirname "$0")/wine_lib.sh"

rm -rf "$work/case"
mkdir -p "$work/case/files"
cd "$work/case/files" || exit 1
cp "$top/examples/menu.ans" "$top/tests/ansi/fixtures/screen.ans" "$top/tests/quorview/fixtures/tall.ans" .
# Large random sources: lines of printable text with quotes and CR LF ends,
# and bytes of every value (an end-of-file mark, lines too long...).
awk 'BEGIN { srand(17); for (i = 0; i < 40000; i++) { n = int(rand() * 120); s = "";
         for (j = 0; j < n; j++) { c = int(rand() * 96) + 32; s = s (c == 127 ? "\"" : sprintf("%c", c)) }
         printf "%s\r\n", s } }' > random.ans
head -c 3000000 /dev/urandom | tr '\032' '\033' > bytes.ans
# An include file from an earlier run: its end-of-file mark, and bytes after it.
printf 'OLD$ = "1"\r\n\032left over\r\n' > old.inc
mkdir folder
cd ..

# run_both CASE PROGRAM ANSWERS [ARGUMENTS...]: PROGRAM of each build in a copy
# of files/ of its own, the answers typed through a pipe (none in the
# argument mode); then the statuses, standard output, standard error and
# every file compared. lin_env and win_env hold NAME=VALUE settings for one
# build's runs alone; win_message, when set, is the one line the Windows
# build writes on standard error instead of the Linux build's.
lin_env=() win_env=() win_message=
run_both() {
    local name=$1 program=$2 answers=$3
    shift 3
    local side
    for side in lin win; do
        rm -rf "$side" && cp -r files "$side"
        (
            cd "$side" || exit 1
            if [ "$side" = lin ]; then run=(env "${lin_env[@]}" "$lin/$program"); else run=(env "${win_env[@]}" "$wine" "$win/$program.exe"); fi
            printf "$answers" | "${run[@]}" "$@" > ../$side.out 2> ../$side.err
            echo $? > ../$side.status
        )
    done
    local ls wl
    ls=$(cat lin.status) wl=$(cat win.status)
    [ "$ls" = "$wl" ] || fail "$name: exit status $wl under wine, $ls on Linux; wine's standard error: $(head -c 300 win.err)"
    cmp -s lin.out win.out || fail "$name: standard output differs"
    if [ -n "$win_message" ]; then
        printf '%s\n' "$win_message" | cmp -s - win.err || fail "$name: standard error is not '$win_message' but '$(head -c 300 win.err)'"
    else
        sed "s/$program\.exe/$program/g" win.err | cmp -s lin.err - || fail "$name: standard error differs"
    fi
    diff -r lin win >/dev/null || fail "$name: files differ: $(diff -rq lin win | head -3)"
    ok "$name (status $ls)"
}

for program in quorvel quorvel2; do
    for source in menu.ans screen.ans tall.ans random.ans bytes.ans; do
        run_both "$program, $source from a pipe" $program "$source\\nout.inc\\nscreen\\n"
        run_both "$program, $source in the argument mode" $program "" "$source" out.inc screen
    done
    run_both "$program, an include file with an end-of-file mark" $program "menu.ans\\nold.inc\\nscreen\\n"
    run_both "$program, a missing source" $program "nothere.ans\\nout.inc\\nscreen\\n"
    run_both "$program, a missing folder" $program "menu.ans\\nnofolder/out.inc\\nscreen\\n"
    run_both "$program, a missing folder, the DOS way" $program "menu.ans\\nnofolder\\\\out.inc\\nscreen\\n"
    run_both "$program, a folder as the include file" $program "menu.ans\\nfolder\\nscreen\\n"
    run_both "$program, the include file the source" $program "menu.ans\\nmenu.ans\\nscreen\\n"
    run_both "$program, the include file the source by another name" $program "menu.ans\\nfolder/../menu.ans\\nscreen\\n"
    run_both "$program, the argument mode, a missing folder" $program "" menu.ans nofolder/out.inc screen
    run_both "$program, the argument mode, the include file the source" $program "" menu.ans ./menu.ans screen
    run_both "$program, a wildcard source" $program "*.ans\\nout.inc\\nscreen\\n"
    run_both "$program, a bad name" $program "" menu.ans out.inc 9lives
    run_both "$program --replace, an include file from before" $program "" --replace menu.ans old.inc screen
    run_both "$program --replace, a new include file" $program "" --replace menu.ans new.inc screen
    run_both "$program --lf" $program "" --lf menu.ans old.inc screen
done

# quorview's text, coloured and plain.
for source in menu.ans screen.ans tall.ans bytes.ans; do
    run_both "quorview, $source" quorview "" "$source"
    run_both "quorview --plain, $source" quorview "" --plain "$source"
    run_both "quorview --size 40x10, $source" quorview "" --size 40x10 "$source"
done
run_both "quorview --help" quorview "" --help
run_both "quorview, a missing file" quorview "" nothere.ans
run_both "quorview, a folder" quorview "" folder

# quorview --png: the same image byte for byte, both builds given the same
# font of the Linux host's console fonts (through wine's Z: drive), as
# Windows has none of its own to serve a SAUCE record's font name; the
# same statuses and messages when the image cannot be written, and without
# a font, where the Windows build says how to name one. Skipped, saying why, when
# quorview.exe was built without libpng (build-windows/deps/status tells).
font=/usr/share/consolefonts/default8x16.psf.gz
unset QUORVIEW_FONT
cp "$top/tests/quorview/fixtures/png_screen.ans" "$top/tests/quorview/fixtures/sauce.ans" files/
(cd files && "$wine" "$win/quorview.exe" --png ../probe.png menu.ans > /dev/null 2> ../probe.err)
if grep -q "built without libpng" probe.err; then
    echo "skipped: quorview.exe --png, as quorview.exe was built without libpng: $(cat "$win/../deps/status" 2>/dev/null || echo "no $win/../deps/status")"
elif [ ! -f "$font" ]; then
    echo "skipped: quorview.exe --png, as there is no $font (apt-get install console-data)"
else
    lin_env=("QUORVIEW_FONT=$font") win_env=("QUORVIEW_FONT=Z:${font//\//\\}")
    for source in menu.ans screen.ans tall.ans png_screen.ans bytes.ans; do
        run_both "quorview --png, $source" quorview "" --png out.png "$source"
    done
    # The record's width, iCE colours and 9-pixel letters, in --font's
    # font rather than the one it names.
    cp "$font" files/
    run_both "quorview --png --font, sauce.ans" quorview "" --png out.png --font "${font##*/}" sauce.ans
    run_both "quorview --png - --size 40x10, menu.ans" quorview "" --png - --size 40x10 menu.ans
    run_both "quorview --png, a missing folder" quorview "" --png nofolder/out.png menu.ans
    run_both "quorview --png, a folder" quorview "" --png folder menu.ans
    run_both "quorview --png, the file shown" quorview "" --png menu.ans menu.ans
    lin_env=(QUORVIEW_FONT=menu.ans) win_env=(QUORVIEW_FONT=menu.ans)
    run_both "quorview --png, a font that is not one" quorview "" --png out.png menu.ans
    lin_env=() win_env=()
    run_both "quorview --png --font, a font that is not one" quorview "" --png out.png --font menu.ans menu.ans
    run_both "quorview --png --font, a missing font" quorview "" --png out.png --font nothere.psf.gz menu.ans
    lin_env=(QUORVIEW_FONT=nothere.psf.gz) win_env=(QUORVIEW_FONT=nothere.psf.gz)
    run_both "quorview --png, a missing font" quorview "" --png out.png menu.ans
    remedy="set QUORVIEW_FONT or give --font: a PSF font of 8x16 glyphs, such as default8x16.psf.gz of Debian's console-data"
    lin_env=(QUORVIEW_FONT=nothere.psf.gz) win_env=()
    win_message="quorview: --png needs a PC font: $remedy"
    run_both "quorview --png, no font" quorview "" --png out.png menu.ans
    lin_env=() win_env=() win_message=
fi

# A long conversion (about 160 MB of source) stopped with SIGSTOP once
# its include file has its first bytes, so that what comes next meets it
# in the middle of its run: left to go on, it can end within a program's
# start and a poll or two on a fast machine. Its include files (240 MB
# each) go once compared.
#   hold_when_begun FILE PID: status 1 when PID ended first.
hold_when_begun() {
    local file=$1 pid=$2
    for _ in $(seq 1 400); do
        [ -s "$file" ] && break
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    kill -STOP "$pid" 2>/dev/null
}
rm -rf lock && cp -r files lock && cd lock || exit 1
for i in $(seq 1 16); do cat random.ans random.ans random.ans random.ans; done > long.ans

# The include file locked by another run: each program tries it while the
# long conversion, held still, has it.
"$wine" "$win/quorvel.exe" long.ans shared.inc first > /dev/null 2>&1 &
first=$!
if hold_when_begun shared.inc $first; then
    for program in quorvel quorvel2; do
        "$wine" "$win/$program.exe" menu.ans shared.inc second > /dev/null 2> second.err
        status[$program]=$?
    done
    kill -CONT $first
    for program in quorvel quorvel2; do
        [ ${status[$program]} -eq 70 ] || fail "$program, a lock held by another run: status ${status[$program]}, not 70"
    done
    wait $first || fail "the run holding the lock: status $?"
    "$lin/quorvel" long.ans expected.inc first 2>/dev/null
    cmp -s shared.inc expected.inc || fail "the run holding the lock: its include file is not as on Linux"
    ok "a lock held by another run (status ${status[quorvel]} and ${status[quorvel2]})"
    rm -f shared.inc expected.inc
else
    fail "a lock held by another run: the first run ended before it wrote a line"
fi

# Ctrl-C from outside (wine turns SIGINT into the console's Ctrl-C event)
# in the middle of a conversion: the include file ends at a whole line, and
# holds the start of the Linux build's output. The signal waits for the
# held run to go on.
rm -f cut.inc
"$wine" "$win/quorvel.exe" long.ans cut.inc cut > /dev/null 2>&1 &
run=$!
if hold_when_begun cut.inc $run; then
    kill -INT $run
    kill -CONT $run
    wait $run
    status=$?
    [ $status -ne 0 ] || fail "Ctrl-C during a conversion: the run ended with status 0"
    [ "$(tail -c 2 cut.inc | od -An -c | tr -d ' ')" = '\r\n' ] || fail "Ctrl-C during a conversion: the include file does not end at a line end"
    "$lin/quorvel" long.ans full.inc cut 2>/dev/null
    head -c "$(stat -c %s cut.inc)" full.inc | cmp -s - cut.inc ||
        fail "Ctrl-C during a conversion: the include file is not the start of the Linux build's"
    ok "Ctrl-C during a conversion (status $status)"
    rm -f full.inc
else
    fail "Ctrl-C during a conversion: the run ended before it wrote a line"
fi

# A full disk, where a small file system can be mounted (as root): both
# builds end with 61, and the include file holds whole lines only, the
# start of the whole output, the same under wine as on Linux.
mkdir -p tiny
if mount -t tmpfs -o size=64k quorvel-windows-full tiny 2>/dev/null; then
    "$lin/quorvel" random.ans whole.inc full 2>/dev/null
    for side in lin win; do
        rm -f tiny/full.inc
        if [ "$side" = lin ]; then
            "$lin/quorvel" random.ans tiny/full.inc full > /dev/null 2>&1
        else
            "$wine" "$win/quorvel.exe" random.ans tiny/full.inc full > /dev/null 2>&1
        fi
        status[$side]=$?
        cp tiny/full.inc "$side-full.inc"
    done
    umount tiny
    [ ${status[lin]} -eq 61 ] && [ ${status[win]} -eq 61 ] ||
        fail "a full disk: status ${status[win]} under wine, ${status[lin]} on Linux, not 61"
    [ "$(tail -c 2 win-full.inc | od -An -c | tr -d ' ')" = '\r\n' ] || fail "a full disk: the include file does not end at a line end"
    head -c "$(stat -c %s win-full.inc)" whole.inc | cmp -s - win-full.inc ||
        fail "a full disk: the include file is not the start of the whole output"
    cmp -s lin-full.inc win-full.inc || fail "a full disk: the include file differs from the Linux build's"
    ok "a full disk (status ${status[win]})"
else
    echo "skipped: a full disk (no small file system can be mounted here)"
fi
cd ..

finish_wine_tests
