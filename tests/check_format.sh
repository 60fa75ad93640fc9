#!/bin/sh
# Checks that every C++ source file is formatted as .clang-format says, without changing any; on a failure
# clang-format names each line it would change. `clang-format -i FILE` fixes a file. In a git checkout the
# files are the tracked ones; in an unpacked archive, every one outside the build folder. Exits 77 (the
# test's skip code) with the reason where clang-format is missing.
# Run as: check_format.sh SOURCE_DIR
set -eu
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "SKIP: clang-format is not installed"
    exit 77
fi
clang-format --version
if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
    find . \( -path ./build -o -path './.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run --Werror
fi
