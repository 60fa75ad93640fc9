#!/usr/bin/env python3
"""Start-up time and peak memory of kestrin against a bare Qt window with one label.

Runs the programs in turn on a private Xvfb screen, several times each, and prints the medians and each
kestrin's ratios to the baseline; name --kestrin more than once to compare builds (before and after a
change) in one session, their runs interleaved. Start-up is timed from just before exec to the window's
first paint (and, for reference, to its mapping), seen through the X server's DAMAGE extension rather than
by polling, so the figures carry no polling delay. Peak memory is the process's VmHWM, read just before it
is killed. Run by hand; it is not a test.

Needs Xvfb (xvfb), g++, pkg-config and Qt 6 Widgets (qt6-base-dev), libX11 and libXdamage.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# X11 event codes and the masks this script uses.
CREATE_NOTIFY = 16
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class XAnyWindowEvent(ctypes.Structure):
    """The common head of CreateNotify, MapNotify and DamageNotify: the window sits second after the
    display in all three (parent/window, event/window, drawable/damage)."""

    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("first", ctypes.c_ulong),
        ("second", ctypes.c_ulong),
    ]


def load_x_libraries():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [
        ctypes.c_void_p,
        ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int),
    ]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    return x11, damage


# A window can be destroyed between its CreateNotify and our XDamageCreate; Xlib's default handler would
# end the script for that, so errors are ignored.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


class Watcher:
    """Watches the screen's top-level windows: when one is created, when it is mapped, when it is first
    drawn into."""

    def __init__(self, display_name):
        self.x11, self.damage = load_x_libraries()
        self.x11.XSetErrorHandler(ERROR_HANDLER)
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display_name}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_notify = event_base.value + DAMAGE_NOTIFY
        root = self.x11.XDefaultRootWindow(self.display)
        self.x11.XSelectInput(self.display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XSync(self.display, 0)
        self.fd = self.x11.XConnectionNumber(self.display)

    def wait_for_first_paint(self, process, timeout):
        """Returns the monotonic times at which a window of the screen was first mapped and first
        painted after being mapped, or raises if the process ends or the timeout passes first."""
        mapped_at = None
        mapped = set()
        deadline = time.monotonic() + timeout
        event = XEvent()
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(event))
                now = time.monotonic()
                head = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XAnyWindowEvent)).contents
                if event.type == CREATE_NOTIFY:
                    self.damage.XDamageCreate(self.display, head.second, DAMAGE_REPORT_NON_EMPTY)
                    self.x11.XFlush(self.display)
                elif event.type == MAP_NOTIFY:
                    mapped.add(head.second)
                    mapped_at = mapped_at or now
                elif event.type == self.damage_notify and head.first in mapped:
                    return mapped_at, now
            if process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended with {process.returncode} before it was shown")
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"{process.args[0]} was not shown within {timeout} s")
            select.select([self.fd], [], [], min(left, 0.05))

    def drain(self):
        event = XEvent()
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, ctypes.byref(event))

    def close(self):
        self.x11.XCloseDisplay(self.display)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp"],
        pass_fds=[write_end],
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


def build_bare_window(directory):
    flags = subprocess.run(
        ["pkg-config", "--cflags", "--libs", "Qt6Widgets"], check=True, capture_output=True, text=True
    ).stdout.split()
    executable = Path(directory) / "bare_window"
    subprocess.run(
        ["g++", "-std=c++20", "-O2", "-fPIC", str(HERE / "bare_window.cpp"), "-o", str(executable), *flags],
        check=True,
    )
    return executable


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def run_once(command, watcher, environment, settle):
    """Starts a command (a program and its arguments) and gives the milliseconds to its window's mapping and
    first paint, and its peak memory in KiB."""
    watcher.drain()
    started = time.monotonic()
    process = subprocess.Popen([str(part) for part in command], env=environment, stdout=subprocess.DEVNULL)
    try:
        mapped, painted = watcher.wait_for_first_paint(process, timeout=30)
        # Let the first frame finish before reading the high-water mark.
        time.sleep(settle)
        memory = peak_resident_kib(process.pid)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
    return (mapped - started) * 1000, (painted - started) * 1000, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21, help="runs of each program (default 21)")
    parser.add_argument(
        "--kestrin",
        type=Path,
        action="append",
        help="a program to measure, once or more (default build/release/bin/kestrin)",
    )
    parser.add_argument("--settle", type=float, default=0.5, help="seconds after the first paint (default 0.5)")
    arguments = parser.parse_args()
    builds = arguments.kestrin or [ROOT / "build/release/bin/kestrin"]
    for build in builds:
        if not build.is_file():
            sys.exit(f"{build} not found: build the release preset first")
    # One name each; several builds are told apart by their paths.
    names = ["kestrin"] if len(builds) == 1 else [str(build) for build in builds]

    server, display = start_xvfb()
    try:
        watcher = Watcher(display)
        with tempfile.TemporaryDirectory() as directory:
            runtime = Path(directory) / "runtime"
            runtime.mkdir(mode=0o700)
            environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime))
            environment.pop("WAYLAND_DISPLAY", None)
            programs = dict(zip(names, builds))
            programs["bare window"] = build_bare_window(directory)
            results = {name: [] for name in programs}
            # One untimed run each fills the page cache, so that the first timed run is not the slow one.
            for executable in programs.values():
                run_once([executable], watcher, environment, 0)
            # Interleaved, so that a slow spell of a shared machine hits both programs alike.
            for _ in range(arguments.runs):
                for name, executable in programs.items():
                    results[name].append(run_once([executable], watcher, environment, arguments.settle))
        watcher.close()
    finally:
        server.terminate()
        server.wait()

    print(f"{arguments.runs} runs each on Xvfb {display}; medians (min..max)")
    width = max(len(name) for name in results) + len(" ratio")
    print(f"{'':{width}} {'mapped ms':>20} {'painted ms':>20} {'peak RSS MiB':>22}")
    medians = {}
    for name, rows in results.items():
        columns = list(zip(*rows))
        medians[name] = [statistics.median(column) for column in columns]
        cells = []
        for column, median, scale in zip(columns, medians[name], (1, 1, 1 / 1024)):
            cells.append(f"{median * scale:8.1f} ({min(column) * scale:.1f}..{max(column) * scale:.1f})")
        print(f"{name:{width}} {cells[0]:>20} {cells[1]:>20} {cells[2]:>22}")
    for name in names:
        ratios = [k / b for k, b in zip(medians[name], medians["bare window"])]
        label = "ratio" if len(names) == 1 else f"{name} ratio"
        print(f"{label:{width}} {ratios[0]:20.2f} {ratios[1]:20.2f} {ratios[2]:22.2f}")
        # The targets: first paint within 1.15 times the bare window's, peak memory within 1.25 times.
        for what, ratio, target in (("start-up (to first paint)", ratios[1], 1.15), ("peak memory", ratios[2], 1.25)):
            verdict = "within" if ratio <= target else "OVER"
            print(f"{what}: {ratio:.2f} x the bare window, {verdict} the {target} x target")


if __name__ == "__main__":
    main()
