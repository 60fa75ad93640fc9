#!/bin/sh
# Empties the fuzz run's scratch corpus, then runs the fuzzer: every run of the test command starts from the
# committed seeds alone, so a local tree and CI fuzz the same inputs.
# Run as: fresh_corpus.sh SCRATCH_CORPUS FUZZER [ARGUMENT...]
set -eu
scratch=$1
shift
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$@"
