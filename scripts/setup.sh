# Sourced by scripts/run and scripts/test: installs the Debian packages named in
# packages.txt that are missing, then configures and builds one CMake preset.
# Packages already present are left alone, and the build is incremental. The preset is configured every
# time, so that an edited preset takes effect; with nothing changed that takes a moment.

kestrin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_missing_packages() {
    local wanted missing=()
    wanted=$(grep -v -E '^\s*(#|$)' "$kestrin_root/scripts/packages.txt")
    for package in $wanted; do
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

build_preset() {
    local preset=$1
    cmake --preset "$preset" -S "$kestrin_root" >/dev/null
    cmake --build --preset "$preset"
}
