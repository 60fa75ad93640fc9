#!/usr/bin/env python3
"""The planner's start-up on a plan of a million leaves, against the plan layer's read and the calculator.

    bench/startup/planner_startup_bench.py [--runs 7] [--kestrin PATH] [--runner PATH]

The plan: 10.0.0.0/8 divided to /28, 1,048,576 leaves, every 16th named (bench/plan/plan_file_run.cpp makes
it). Each round runs, in turn, on a private Xvfb screen: `kestrin --planner big.kplan` to the first paint of
its window, which shows the rows; `kestrin`, the calculator window, to its first paint; and `plan_file_run
read big.kplan`, the plan layer reading the same file as a whole process. Start-up is timed as
startup_bench.py times it (from just before exec to the window's first paint, seen through the X server's
DAMAGE extension), peak memory is each process's own (VmHWM, or the read's rusage). Medians over the rounds.
The targets: the planner's first paint at most the read's time plus 1.3 times the calculator's first paint,
and its peak memory at most the read's plus 1.3 times the calculator's. Run by hand; it is not a test.

Needs what startup_bench.py needs, and the release build with its benchmarks.
"""

import argparse
import os
import statistics
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(HERE.parent / "plan"))

from plan_file_bench import default_build_file, measured  # noqa: E402
from startup_bench import Watcher, run_once, start_xvfb  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7, help="rounds (default 7)")
    parser.add_argument("--kestrin", type=Path, default=default_build_file("bin", "kestrin"))
    parser.add_argument("--runner", type=Path, default=default_build_file("bench", "plan_file_run"))
    parser.add_argument("--settle", type=float, default=0.5, help="seconds after the first paint (default 0.5)")
    arguments = parser.parse_args()
    for program in (arguments.kestrin, arguments.runner):
        if not program.is_file():
            sys.exit(f"{program} not found: build the release preset first")

    server, display = start_xvfb()
    try:
        watcher = Watcher(display)
        with tempfile.TemporaryDirectory() as directory:
            folder = Path(directory)
            plan_file = folder / "big.kplan"
            measured([arguments.runner, "make", "v4", plan_file])
            # The planner's recovery copies and recent files go to places of the run's own.
            places = {name: folder / name for name in ("runtime", "state", "data", "home")}
            for place in places.values():
                place.mkdir(mode=0o700)
            environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                               XDG_RUNTIME_DIR=str(places["runtime"]), XDG_STATE_HOME=str(places["state"]),
                               XDG_DATA_HOME=str(places["data"]), HOME=str(places["home"]))
            environment.pop("WAYLAND_DISPLAY", None)
            windows = {
                "planner": [arguments.kestrin, "--planner", plan_file],
                "calculator": [arguments.kestrin],
            }
            read = [arguments.runner, "read", plan_file]
            # One untimed run each fills the page cache.
            for command in windows.values():
                run_once(command, watcher, environment, 0)
            measured(read)
            results = {name: [] for name in (*windows, "read")}
            load_before = os.getloadavg()[0]
            # Interleaved, so that a slow spell of a shared machine hits each alike.
            for _ in range(arguments.runs):
                for name, command in windows.items():
                    _, painted, peak = run_once(command, watcher, environment, arguments.settle)
                    results[name].append((painted, peak / 1024))
                elapsed, peak, _, _ = measured(read)
                results["read"].append((elapsed * 1000, peak / 1024))
            load_after = os.getloadavg()[0]
        watcher.close()
    finally:
        server.terminate()
        server.wait()

    medians = {name: [statistics.median(column) for column in zip(*rows)] for name, rows in results.items()}
    print(f"{arguments.runs} rounds on Xvfb {display}, load {load_before:.2f} at the start and {load_after:.2f} "
          "at the end; medians (min..max)\n")
    print("| | to the first paint | peak memory |")
    print("|---|---|---|")
    labels = {"read": "plan layer: read big.kplan (whole run)", "calculator": "calculator window (`kestrin`)",
              "planner": "planner (`kestrin --planner big.kplan`)"}
    for name in ("read", "calculator", "planner"):
        times, peaks = zip(*results[name])
        print(f"| {labels[name]} | {medians[name][0]:.1f} ms ({min(times):.1f}..{max(times):.1f}) | "
              f"{medians[name][1]:.1f} MiB ({min(peaks):.1f}..{max(peaks):.1f}) |")
    time_target = medians["read"][0] + 1.3 * medians["calculator"][0]
    memory_target = medians["read"][1] + 1.3 * medians["calculator"][1]
    print(f"| target: read + 1.3 x calculator | {time_target:.1f} ms | {memory_target:.1f} MiB |")
    for what, value, target, unit in (("first paint", medians["planner"][0], time_target, "ms"),
                                      ("peak memory", medians["planner"][1], memory_target, "MiB")):
        verdict = "within" if value <= target else "OVER"
        print(f"{what}: {value:.1f} {unit}, {value / target:.2f} x the target of {target:.1f} {unit}: {verdict}")


if __name__ == "__main__":
    main()
