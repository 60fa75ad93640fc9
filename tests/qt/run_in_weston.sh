#!/bin/sh
# Runs a command inside a headless weston session of its own (1024 x 768, scale 1, the pixman renderer so
# that screenshots have pixels, the debug protocol that weston-screenshooter needs), then ends weston.
# With --xwayland the session also offers XWayland, and DISPLAY names it; otherwise DISPLAY is unset.
# QT_QPA_PLATFORM is left as the caller set it. Exits 77 (a skip) when weston or XWayland cannot run here.
#   run_in_weston.sh [--xwayland] -- COMMAND [ARGUMENT...]
set -u
skip=77
xwayland=no
if [ "${1-}" = --xwayland ]; then
    xwayland=yes
    shift
fi
[ "${1-}" = -- ] && shift

if ! command -v weston >/dev/null 2>&1; then
    echo "SKIP: weston is not installed"
    exit $skip
fi
if [ $xwayland = yes ] && ! command -v Xwayland >/dev/null 2>&1; then
    echo "SKIP: Xwayland is not installed"
    exit $skip
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=kestrin-test-$$
log=$runtime/weston.log
weston_options="--backend=headless-backend.so --use-pixman --width=1024 --height=768 --scale=1 --idle-time=0"
weston_options="$weston_options --socket=$socket --debug --log=$log"
[ $xwayland = yes ] && weston_options="$weston_options --xwayland"

# shellcheck disable=SC2086 # the options are words without blanks
XDG_RUNTIME_DIR=$runtime weston $weston_options >/dev/null 2>&1 &
weston_pid=$!
end_weston() {
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap end_weston EXIT

tries=0
while [ ! -S "$runtime/$socket" ]; do
    if ! kill -0 "$weston_pid" 2>/dev/null || [ $tries -ge 100 ]; then
        echo "SKIP: weston did not start:"
        cat "$log" 2>/dev/null
        exit $skip
    fi
    tries=$((tries + 1))
    sleep 0.1
done

unset DISPLAY
if [ $xwayland = yes ]; then
    tries=0
    display=
    while [ -z "$display" ] && [ $tries -lt 100 ] && kill -0 "$weston_pid" 2>/dev/null; do
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
        [ -n "$display" ] || sleep 0.1
        tries=$((tries + 1))
    done
    if [ -z "$display" ]; then
        echo "SKIP: weston started no XWayland:"
        cat "$log"
        exit $skip
    fi
    export DISPLAY="$display"
fi
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket"
"$@"
