#!/usr/bin/env bash
# Runs fuzz targets for a bounded time each, from the kept corpus.
#
#   run_fuzzers.sh BIN SECONDS WORK [TARGET...]
#
# BIN holds the *_fuzz programs; TARGET is ansi_writer, input_field or
# converter (all three when none is given). Inputs that reach new code go to
# WORK/TARGET, never into the kept corpus; a failing input is saved as
# WORK/TARGET-crash-... and the run ends with status 1. To keep what a long
# run found, minimised, in the corpus:
#
#   BIN/TARGET_fuzz -merge=1 tests/fuzz/corpus/TARGET WORK/TARGET
set -u
bin=$1
seconds=${2:-60}
work=$3
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ansi_writer input_field converter)
corpus=$(cd "$(dirname "$0")" && pwd)/corpus

failed=0
for target in "${targets[@]}"; do
    program=$bin/${target}_fuzz
    [ -x "$program" ] || { echo "FAIL: $program is not built"; failed=1; continue; }
    mkdir -p "$work/$target" "$corpus/$target"
    log=$work/$target.log
    "$program" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "$work/$target" "$corpus/$target" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(find "$work/$target" -type f | wc -l)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} runs in $seconds s, no failure; $found inputs that reach new code in $work/$target"
    else
        echo "FAIL: $target ended with status $status after ${runs:-?} runs; the end of $log:"
        grep -v '^#[0-9]' "$log" | tail -n 40
        ls "$work/$target"-* 2>/dev/null
        failed=1
    fi
done
exit "$failed"
