#!/bin/sh
# Runs a test's command when the tools it needs are installed. Where one is missing it says which and exits
# 77, the code such tests register as a skip (SKIP_RETURN_CODE 77): the test shows as skipped with its reason
# instead of vanishing from the list, and the build never needs the tool.
# Run as: run_if_installed.sh TOOL... -- COMMAND [ARGUMENT...]
set -eu
missing=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    command -v "$1" >/dev/null 2>&1 || missing="$missing $1"
    shift
done
if [ $# -lt 2 ]; then
    echo "usage: run_if_installed.sh TOOL... -- COMMAND [ARGUMENT...]" >&2
    exit 2
fi
shift
if [ -n "$missing" ]; then
    echo "SKIP: not installed:$missing"
    exit 77
fi
exec "$@"
