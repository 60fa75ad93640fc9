#!/bin/sh
# Runs kestrin-drive under valgrind memcheck on the generated event script. Passes only when valgrind finds
# no error and no leak, the driver ends with status 0, and every dump before the program's end (Esc or Exit)
# was printed.
# Usage: valgrind_drive.sh SCRIPT_GENERATOR KESTRIN_DRIVE
set -eu
if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed: skipped"
    exit 77
fi
script=$(mktemp)
out=$(mktemp)
trap 'rm -f "$script" "$out"' EXIT
"$1" >"$script"
# Still-reachable blocks are not leaks: libstdc++ keeps the stream buffers of sync_with_stdio(false).
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
    "$2" <"$script" >"$out"
expected=$(sed -E '/^(escape|exit)$/q' "$script" | grep -c '^dump$')
printed=$(wc -l <"$out")
if [ "$printed" -ne "$expected" ]; then
    echo "kestrin-drive printed $printed lines for $expected dumps" >&2
    exit 1
fi
echo "$(wc -l <"$script") script lines, $printed dumps, no valgrind error"
