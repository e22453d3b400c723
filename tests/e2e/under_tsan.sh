#!/usr/bin/env bash
# The end-to-end tests whose runs use a helper thread, with the programs of
# a ThreadSanitizer build: the viewer's long shows, whose scrolled rows a
# helper writes. A data race ends a program with status 66, which the
# tests take for a failure.
#   tests/e2e/under_tsan.sh TSAN-BIN SCRATCH TOOLS
# A machine where the sanitizer's runtime cannot start at all (it needs a
# memory layout some kernels do not give) skips them, saying so.
set -u
bin=$1 scratch=$2 tools=$3
here=$(cd "$(dirname "$0")" && pwd)
export TSAN_OPTIONS=halt_on_error=1:exitcode=66
mkdir -p "$scratch"
if ! "$bin/quorview" --help >/dev/null 2>"$scratch/start.err"; then
    echo "skipped: ThreadSanitizer cannot run on this machine: $(head -n 1 "$scratch/start.err")"
    exit 0
fi
status=0
bash "$here/quorview_write_errors.test.sh" "$bin" "$scratch/write_errors" || status=1
bash "$here/quorview_include.test.sh" "$bin" "$scratch/include" "$tools" || status=1
[ $status = 0 ] && echo "all passed"
exit $status
