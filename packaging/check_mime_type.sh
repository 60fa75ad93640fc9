#!/bin/sh
# Builds a MIME database of the plan file's type alone, as update-mime-database builds the system's from the
# installed file, and checks what the desktop reads from it: the glob, the parent type and the content match.
# A file update-mime-database cannot read fails here as it would fail on a user's system.
# Run as: check_mime_type.sh PACKAGE_XML SCRATCH_DIR
set -eu
package=$1
scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch/mime/packages"
cp "$package" "$scratch/mime/packages/kestrin.xml"
# The scratch folder is the only data folder, so that the tool sees the database where it looks for one.
if ! XDG_DATA_HOME="$scratch" XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" 2>"$scratch/errors.txt" \
    || [ -s "$scratch/errors.txt" ]; then
    cat "$scratch/errors.txt"
    echo "update-mime-database could not read $package"
    exit 1
fi
scratch=$scratch/mime

status=0
expect() {
    if ! grep -qxF -- "$2" "$scratch/$1"; then
        echo "$1 lacks the line: $2"
        status=1
    fi
}
expect globs2 "50:application/x-kestrin-plan:*.kplan"
expect subclasses "application/x-kestrin-plan application/json"
[ -f "$scratch/application/x-kestrin-plan.xml" ] || { echo "no application/x-kestrin-plan.xml"; status=1; }
grep -q '"kestrin_plan"' "$scratch/magic" || { echo "the magic holds no match for \"kestrin_plan\""; status=1; }
[ $status -eq 0 ] && echo "application/x-kestrin-plan: *.kplan, a subclass of application/json, matched by content"
exit $status
