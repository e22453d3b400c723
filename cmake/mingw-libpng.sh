#!/usr/bin/env bash
# libpng for the Windows build, which Debian has for mingw-w64 only as the
# source package libpng1.6: fetched with apt-get source (which checks its
# files against the archive's signed index; it needs a deb-src entry, as
# .ci/run makes, and dpkg-dev), cross-built as a static library with
# cmake/mingw-w64.cmake against Debian's zlib for mingw-w64
# (libz-mingw-w64-dev), and installed into DEPS (lib/libpng16.a,
# include/png.h). Once there it is not fetched again.
#   cmake/mingw-libpng.sh DEPS
# DEPS/status says in one line what came of it: "ready", or why there is
# no libpng, in which case quorview.exe is built without --png. It is
# rewritten only when that changes, since the build configures again then.
# Never fails: without libpng the Windows build goes on as before.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
deps=$(cd "$1" && pwd)
done_with() {
    [ "$(cat "$deps/status" 2>/dev/null)" = "$1" ] || echo "$1" > "$deps/status"
    [ "$1" = ready ] || echo "quorview.exe is built without --png: $1" >&2
    exit 0
}
[ -f "$deps/lib/libpng16.a" ] && [ -f "$deps/include/png.h" ] && done_with ready
[ -f /usr/x86_64-w64-mingw32/include/zlib.h ] || done_with "no zlib for mingw-w64 (apt-get install libz-mingw-w64-dev)"
command -v dpkg-source >/dev/null || done_with "no dpkg-source to unpack libpng's source (apt-get install dpkg-dev)"

rm -rf "$deps/source" && mkdir -p "$deps/source" && cd "$deps/source" || exit 1
# Each version the deb-src entries offer, newest first, until one comes
# whole: an archive's mirror may lack the newest one's files.
versions=$(apt-cache showsrc libpng1.6 2>/dev/null | sed -n 's/^Version: //p' | sort -rVu)
[ -n "$versions" ] || done_with "no source of libpng1.6 is known to apt (a deb-src entry, then apt-get update, as .ci/run does)"
source=
for version in $versions; do
    rm -rf ./libpng1.6[-_]*
    if apt-get source -q "libpng1.6=$version" >> fetch.log 2>&1; then
        source=$(find . -mindepth 1 -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
        [ -n "$source" ] && break
    fi
done
[ -n "$source" ] || done_with "libpng's source (apt-get source libpng1.6) could not be had: $(grep -m1 '^E: ' fetch.log || tail -n1 fetch.log)"
echo "libpng1.6 $version, fetched with apt-get source" >&2
if ! { cmake -S "$source" -B build -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
           -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$deps" &&
       cmake --build build -j "$(nproc)" && cmake --install build; } > build.log 2>&1; then
    done_with "libpng did not cross-build: see $deps/source/build.log"
fi
[ -f "$deps/lib/libpng16.a" ] && [ -f "$deps/include/png.h" ] || done_with "libpng's build left no lib/libpng16.a and include/png.h"
done_with ready
