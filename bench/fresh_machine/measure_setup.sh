#!/usr/bin/env bash
# How long does a newcomer wait? Times scripts/run (or scripts/test) on a fresh Debian 12 machine: a
# minimal bookworm chroot in which nothing but the base system is installed and apt has not yet fetched
# any package lists. Only a first run shows the whole cost (package downloads, a full build), and a
# developer's own machine can never be that fresh again, hence the throwaway chroot.
#
# Usage (as root): bench/fresh_machine/measure_setup.sh [--commit REV] [--script run|test] [--keep]
#                                                      [--dir DIR] [--cache DIR] [--out DIR] [--mirror URL]
#   --commit REV  the commit whose tracked files are tried (default HEAD)
#   --script S    scripts/run (default) or scripts/test, which proves the test command on a fresh machine
#   --keep        leave the chroot in place afterwards, to look around in it
#   --dir DIR     where the chroot goes (default: a new directory under /var/tmp); must not exist yet
#   --cache DIR   where the base system tarball is kept between runs
#                 (default: ${XDG_CACHE_HOME:-$HOME/.cache}/kestrin/fresh_machine)
#   --out DIR     where the timestamped log and the screenshot are saved
#                 (default: /var/tmp/kestrin-fresh-machine/DATE-COMMIT)
#   --mirror URL  Debian archive to use (default: the one this machine's apt uses)
#
# The first run downloads the base system with debootstrap and keeps it as a tarball; later runs unpack
# that tarball again, so each measurement starts from the same pristine state without a new download.
# Delete the tarball to get a newer base. Everything the script itself fetches is downloaded every time,
# as it would be for a newcomer.
#
# The figures depend on the network and on whatever else the machine is doing: the load average is
# printed at the start and at the end so that a busy run can be recognised.
set -euo pipefail

usage() {
    sed -n '6,17p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

commit=HEAD
script=run
keep=false
dir=""
cache_dir=${XDG_CACHE_HOME:-$HOME/.cache}/kestrin/fresh_machine
out_dir=""
mirror=""
while [ $# -gt 0 ]; do
    case $1 in
    --commit) [ $# -ge 2 ] || usage; commit=$2; shift 2 ;;
    --script) [ $# -ge 2 ] || usage; script=$2; shift 2 ;;
    --keep) keep=true; shift ;;
    --dir) [ $# -ge 2 ] || usage; dir=$2; shift 2 ;;
    --cache) [ $# -ge 2 ] || usage; cache_dir=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out_dir=$2; shift 2 ;;
    --mirror) [ $# -ge 2 ] || usage; mirror=$2; shift 2 ;;
    -h | --help) usage ;;
    *) echo "measure_setup.sh: unknown argument \"$1\"" >&2; usage ;;
    esac
done

case $script in
run | test) ;;
*) echo "measure_setup.sh: --script takes run or test, not \"$script\"" >&2; usage ;;
esac

# chroot, mount and debootstrap all need it; sudo inside the script would hide password prompts in the timing.
if [ "$(id -u)" -ne 0 ]; then
    echo "measure_setup.sh: must run as root" >&2
    exit 2
fi

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
sha=$(git -C "$repo" rev-parse --verify "$commit^{commit}")
short=$(git -C "$repo" rev-parse --short "$sha")

# The same archive as this machine's apt: it is known to be reachable from here, and a proxy or local
# mirror set up for the machine is then used by the chroot too.
host_archive() {
    local suffix=$1
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk '$1 == "deb" { options = 0
                for (i = 2; i <= NF; i++) {
                    if ($i ~ /^\[/) options = 1
                    if (!options) { print $i; break }
                    if ($i ~ /\]$/) options = 0
                } }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }'
    } | sed 's|/*$||' | grep -m1 -E "/$suffix\$" || true
}
[ -n "$mirror" ] || mirror=$(host_archive debian)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
mirror=${mirror%/}
security_mirror=$(host_archive debian-security)
[ -n "$security_mirror" ] || security_mirror=${mirror%/debian}/debian-security

arch=$(dpkg --print-architecture)
base_tarball=$cache_dir/debian-12-bookworm-minbase-$arch.tar.gz

# Everything mounted below a directory, deepest first, so that each unmount can succeed.
mounts_under() {
    local root
    root=$(realpath -m "$1")
    awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Processes left running inside the chroot (a daemon started by a package, a virtual X server after an
# interrupt) would keep its mounts busy; they are ours, so they end with it.
end_processes_in() {
    local root pid_dir
    root=$(realpath -m "$1")
    for pid_dir in /proc/[0-9]*; do
        if [ "$(readlink "$pid_dir/root" 2>/dev/null)" = "$root" ]; then
            kill "${pid_dir#/proc/}" 2>/dev/null || true
        fi
    done
}

unmount_all_under() {
    local target
    end_processes_in "$1"
    for target in $(mounts_under "$1"); do
        umount "$target" 2>/dev/null || umount --lazy "$target" || true
    done
}

# rm -rf through a still-mounted /dev would delete the machine's own device nodes: never remove a
# directory that something is still mounted under.
remove_tree() {
    unmount_all_under "$1"
    if [ -n "$(mounts_under "$1")" ]; then
        echo "measure_setup.sh: $1 still has mounts; left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$1"
}

cleanup_dirs=()
# shellcheck disable=SC2317 # reached through the EXIT trap
cleanup() {
    local status=$? d
    for d in "${cleanup_dirs[@]}"; do
        [ -d "$d" ] || continue
        if $keep && [ "$d" = "$dir" ]; then
            unmount_all_under "$d"
            echo "Kept the chroot in $d"
        else
            remove_tree "$d" || status=1
        fi
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

build_base_tarball() {
    local build
    mkdir -p "$cache_dir"
    build=$(mktemp -d "$cache_dir/base.XXXXXX")
    # mktemp makes it 0700, and as the chroot's / that would lock out apt's _apt user and man-db's man.
    chmod 755 "$build"
    cleanup_dirs+=("$build")
    echo "Creating the base system from $mirror (once; kept in $base_tarball)"
    debootstrap --variant=minbase bookworm "$build" "$mirror"
    # A Debian 12 installation also follows point-release and security updates; without them apt would
    # install older versions than a newcomer gets.
    cat >"$build/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security_mirror bookworm-security main
EOF
    # As on a machine just installed: apt has no package lists yet and no downloaded packages.
    find "$build/var/lib/apt/lists" -mindepth 1 -maxdepth 1 -type f ! -name lock -delete
    find "$build/var/cache/apt" -name '*.bin' -delete
    find "$build/var/cache/apt/archives" -name '*.deb' -delete
    unmount_all_under "$build"
    tar --create --gzip --numeric-owner --xattrs --xattrs-include='*' --acls \
        --file "$base_tarball.tmp" --directory "$build" .
    mv "$base_tarball.tmp" "$base_tarball"
    printf 'mirror %s\nsecurity %s\ncreated %s\n' "$mirror" "$security_mirror" "$(date -u +%FT%TZ)" \
        >"$base_tarball.info"
    remove_tree "$build"
}

[ -f "$base_tarball" ] || build_base_tarball

if [ -z "$dir" ]; then
    dir=$(mktemp -d /var/tmp/kestrin-fresh.XXXXXX)
else
    # Refusing an existing directory keeps a typo from unpacking over (and later deleting) real files.
    if [ -e "$dir" ]; then
        echo "measure_setup.sh: $dir already exists" >&2
        exit 2
    fi
    mkdir -p "$dir"
fi
dir=$(realpath "$dir")
cleanup_dirs+=("$dir")
[ -n "$out_dir" ] || out_dir=/var/tmp/kestrin-fresh-machine/$(date +%Y%m%d-%H%M%S)-$short
mkdir -p "$out_dir"
log=$out_dir/run.log

tar --extract --gzip --numeric-owner --xattrs --xattrs-include='*' --acls \
    --file "$base_tarball" --directory "$dir"
# The tarball's "." sets the mode of /; a base made without the chmod above would carry mktemp's 0700.
chmod 755 "$dir"
# Name resolution is the machine's business, not part of what is measured.
cp /etc/resolv.conf "$dir/etc/resolv.conf"
# Services in the packages (dbus, at-spi) would otherwise be started from inside the chroot, on the host.
printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
chmod 755 "$dir/usr/sbin/policy-rc.d"

mount -t proc proc "$dir/proc"
mount -t sysfs sysfs "$dir/sys"
mount --bind /dev "$dir/dev"
mount --bind /dev/pts "$dir/dev/pts"

# Only tracked files, as a fresh clone would have: no build directory or local leftovers come along.
mkdir "$dir/root/kestrin"
git -C "$repo" archive --format=tar "$sha" | tar --extract --directory "$dir/root/kestrin"

in_chroot() {
    chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
count_installed() {
    # Installed ones only: dpkg also lists packages that were removed but left their configuration behind.
    # shellcheck disable=SC2016 # a dpkg-query format, not a shell expansion
    in_chroot dpkg-query -W -f '${db:Status-Status}\n' | grep -c '^installed$'
}

packages_before=$(count_installed)
load_start=$(uptime)
echo "Load at start: $load_start"
echo "Running scripts/$script of $short in $dir (log: $log)"

# Each line is stamped with the time it arrived; $EPOCHREALTIME costs no process per line, so the
# stamping does not slow down apt's or ninja's output.
stamp_lines() {
    local line
    while IFS= read -r line || [ -n "$line" ]; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done
}

start=$EPOCHREALTIME
set +e
# No DISPLAY and no WAYLAND_DISPLAY (env -i): scripts/run then shows the window on a virtual X screen,
# saves a screenshot and ends, which is what makes the first window measurable here.
in_chroot bash -c "cd /root/kestrin && exec scripts/$script" 2>&1 | stamp_lines | tee "$log" | cut -d' ' -f2-
run_status=${PIPESTATUS[0]}
set -e
end=$EPOCHREALTIME
load_end=$(uptime)

packages_after=$(count_installed)

# Seconds from the start of scripts/run to the first log line matching a pattern, or "none".
seconds_to() {
    awk -v start="$start" -v pattern="$1" '$0 ~ pattern { printf "%.1f\n", $1 - start; found = 1; exit }
        END { if (!found) print "none" }' "$log"
}
seconds_to_last() {
    awk -v start="$start" -v pattern="$1" '$0 ~ pattern { last = $1 }
        END { if (last) printf "%.1f\n", last - start; else print "none" }' "$log"
}
targets=$(awk 'match($2, /^\[[0-9]+\/[0-9]+\]$/) { split(substr($2, 2, length($2) - 2), n, "/"); if (n[2] > m) m = n[2] }
    END { print m ? m : "none" }' "$log")

screenshot=$dir/root/kestrin/screenshots/kestrin.png
if [ -f "$screenshot" ]; then
    cp "$screenshot" "$out_dir/kestrin.png"
    saved_screenshot=$out_dir/kestrin.png
else
    saved_screenshot="none"
fi

echo
echo "Commit:                         $sha"
echo "Exit status of scripts/$script:    $run_status"
echo "Packages before:                $packages_before"
echo "Packages after:                 $packages_after"
echo "Installed by scripts/$script:      $((packages_after - packages_before))"
echo "Seconds to first build step:    $(seconds_to '^[0-9.]+ \\[1/[0-9]+\\] ')"
echo "Seconds to last build step:     $(seconds_to_last '^[0-9.]+ \\[[0-9]+/[0-9]+\\] ')"
# scripts/run prints this line one second after the window became viewable (it waits for the first paint).
echo "Seconds to the \"window:\" line:  $(seconds_to '^[0-9.]+ window: ')"
echo "Total seconds:                  $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", e - s }')"
echo "Build targets built:            $targets"
echo "Screenshot:                     $saved_screenshot"
echo "Log:                            $log"
echo "Load at start:                  $load_start"
echo "Load at end:                    $load_end"
exit "$run_status"
