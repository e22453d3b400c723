# What both Windows test scripts begin and end with, sourced with their
# arguments LINUX_BIN WINDOWS_BIN SCRATCH: the two builds' folders ($lin,
# $win), the scratch folder ($work), the wine prefix (WINEPREFIX when set,
# else one kept in SCRATCH/wineprefix, made on the first run: several
# seconds), fail and ok, and one wine server for the whole run, so that a
# program starts in tens of milliseconds instead of a second. Scripts with
# more to end at exit add it to wine_cleanups.
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
top=$(cd "$here/../.." && pwd)
lin=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
export WINEPREFIX=${WINEPREFIX:-$work/wineprefix}
export WINEDEBUG=-all
wine=${WINE:-wine}
command -v "$wine" >/dev/null || { echo "no $wine: install Debian's wine64 (and wine)" >&2; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# ok WHAT: said only when nothing failed since the last one.
reported=0
ok() { [ $failures -eq $reported ] && echo "ok: $*"; reported=$failures; }

wine_cleanups=""
trap 'eval "$wine_cleanups"; wineserver -k 2>/dev/null' EXIT
wineserver -p 2>/dev/null
"$wine" "$win/quorvel.exe" --version >/dev/null 2>&1

# The end of a script: how many failed, and its status.
finish_wine_tests() {
    if [ $failures -gt 0 ]; then
        echo "$failures failed"
        exit 1
    fi
    echo "all passed"
}
