#!/bin/sh
# A test that cannot run here: says why, and ends with the status ctest
# counts as skipped.
echo "SKIP: $*"
exit 77
