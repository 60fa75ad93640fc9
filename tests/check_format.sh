#!/bin/sh
# Checks that every tracked C++ file is formatted as .clang-format says, without changing any; on a failure
# clang-format names each line it would change. `clang-format -i FILE` fixes a file. Exits 77 (the test's
# skip code) with the reason where clang-format or the git checkout is missing.
# Run as: check_format.sh SOURCE_DIR
set -eu
cd "$1"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "SKIP: clang-format is not installed"
    exit 77
fi
if ! command -v git >/dev/null 2>&1 || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIP: not a git checkout: the tracked files are unknown"
    exit 77
fi
clang-format --version
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
