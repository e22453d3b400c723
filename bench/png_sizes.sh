#!/usr/bin/env bash
# bench/png_sizes.sh [BIN]: the bytes per pixel of quorview's PNG pictures
# and of ansilove's (its -S, which takes the SAUCE record as quorview
# does) for the same files: the project's examples and ansilove's own
# example screens (Debian's ansilove package). One line a file, then the
# sums: bytes over pixels for each, and their ratio.
set -u
bin=${1:-build/bin}
art=/usr/share/doc/ansilove/examples
command -v ansilove >/dev/null || { echo "no ansilove (apt-get install ansilove)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The pixels of a PNG image: width times height, from its header.
pixels() {
    local width height
    width=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    height=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo $((width * height))
}

ours_bytes=0 ours_pixels=0 theirs_bytes=0 theirs_pixels=0
printf '%-24s %12s %12s\n' file quorview ansilove
for file in examples/*.ans "$art"/*/*.ans; do
    [ -f "$file" ] || continue
    "$bin/quorview" --png "$scratch/ours.png" "$file" 2>/dev/null || { echo "quorview failed on $file"; continue; }
    ansilove -S -q -o "$scratch/theirs.png" "$file" >/dev/null 2>&1 || { echo "ansilove failed on $file"; continue; }
    ob=$(stat -c %s "$scratch/ours.png") op=$(pixels "$scratch/ours.png")
    tb=$(stat -c %s "$scratch/theirs.png") tp=$(pixels "$scratch/theirs.png")
    printf '%-24s %12.4f %12.4f\n' "$(basename "$file")" "$(echo "$ob / $op" | bc -l)" "$(echo "$tb / $tp" | bc -l)"
    ours_bytes=$((ours_bytes + ob)) ours_pixels=$((ours_pixels + op))
    theirs_bytes=$((theirs_bytes + tb)) theirs_pixels=$((theirs_pixels + tp))
done
ours=$(echo "$ours_bytes / $ours_pixels" | bc -l)
theirs=$(echo "$theirs_bytes / $theirs_pixels" | bc -l)
printf '%-24s %12.4f %12.4f   quorview/ansilove %.3f\n' "all" "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l)"
