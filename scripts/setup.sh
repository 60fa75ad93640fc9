# shellcheck shell=bash
# Sourced by scripts/run and scripts/test: installs the Debian packages of the groups asked for from
# packages.txt that are missing, then configures and builds one CMake preset.
# Packages already present are left alone, and the build is incremental. The preset is configured every
# time, so that an edited preset takes effect; with nothing changed that takes a moment.

kestrin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The packages of the named groups ([run], [headless], [test]) in packages.txt.
packages_in() {
    awk -v wanted=" $* " '
        /^\s*(#|$)/ { next }
        /^\[.*\]$/ { group = substr($0, 2, length($0) - 2); next }
        index(wanted, " " group " ") { print $1 }
    ' "$kestrin_root/scripts/packages.txt"
}

install_missing_packages() {
    local missing=()
    for package in $(packages_in "$@"); do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures a preset and builds it, or only the targets named after it.
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset" -S "$kestrin_root" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}
