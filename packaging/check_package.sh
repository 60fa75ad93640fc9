#!/bin/sh
# Builds the Debian package of a build tree into a scratch folder and runs lintian on it. Fails on any error
# or warning lintian reports; informational and pedantic tags are shown but pass. Exits 77 (the test's skip
# code) where lintian or dpkg-deb is missing, so the check shows as skipped rather than passed.
# Run as: check_package.sh CPACK BUILD_DIR SCRATCH_DIR
set -eu
cpack=$1
build_dir=$2
scratch=$3

for tool in lintian dpkg-deb; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the package cannot be checked"
        exit 77
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB -B "$scratch" --config "$build_dir/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "cpack could not build the package"
    exit 1
fi
set -- "$scratch"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "cpack made no single .deb in $scratch"
    exit 1
fi

# --no-cfg: a lintianrc on the machine must not silence tags. Lintian complains on standard error when run
# as root, as build containers do; it checks the same either way.
echo "lintian $1"
status=0
lintian --no-cfg --fail-on error,warning --display-info --pedantic "$1" 2>"$scratch/lintian.stderr" || status=$?
grep -v '^running with root privileges' "$scratch/lintian.stderr" >&2 || true
exit $status
