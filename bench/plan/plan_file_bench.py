#!/usr/bin/env python3
"""Reading and writing the plan file against the command line's split of the same rows, in one session.

    bench/plan/plan_file_bench.py [--kestrin PATH] [--runner PATH] [--rounds 7]

The plans (plan_file_run.cpp makes them): 10.0.0.0/8 divided to /28, 1,048,576 leaves, and 2001:db8::/32
divided to /48, 65,536 leaves, every 16th leaf named. The floor is `kestrin --split 28 --json 10.0.0.0/8 >
/dev/null`, the same rows streamed (and `--split 48 --json 2001:db8::/32` for IPv6). Each round runs, in
turn: the floor, a read of each plan file as a whole process (what `kestrin --plan` does before it prints),
and a write of each plan to /dev/null, timed inside the process from a plan already built (building it is
not writing). Medians over the rounds; peak memory from each child's rusage, and for the write the growth of
resident memory while it writes. The targets: reading at most 4 times the floor, writing at most 2 times.
Run by hand; it is not a test.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent


def default_build_file(*parts):
    for preset in ("release", "core"):
        path = ROOT.joinpath("build", preset, *parts)
        if path.exists():
            return path
    return ROOT.joinpath("build", "release", *parts)


def run(argv):
    """Runs argv with stdout to /dev/null; gives wall seconds, peak KiB, and the figures it printed."""
    started = time.perf_counter()
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(argv, stdout=null, stderr=subprocess.PIPE)
        said = child.stderr.read().decode()
        _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - started
    if status != 0:
        sys.exit(f"{' '.join(map(str, argv))} failed: {said}")
    figures = dict(zip(said.split()[::2], said.split()[1::2]))
    return elapsed, usage.ru_maxrss, figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", default=str(default_build_file("bin", "kestrin")))
    parser.add_argument("--runner", default=str(default_build_file("bench", "plan_file_run")))
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        files = {family: Path(folder) / f"{family}.kplan" for family in ("v4", "v6")}
        for family, path in files.items():
            run([args.runner, "make", family, str(path)])
        sizes = {family: path.stat().st_size for family, path in files.items()}
        jobs = {
            "floor v4": [args.kestrin, "--split", "28", "--json", "10.0.0.0/8"],
            "floor v6": [args.kestrin, "--split", "48", "--json", "2001:db8::/32"],
            "read v4": [args.runner, "read", str(files["v4"])],
            "read v6": [args.runner, "read", str(files["v6"])],
            "write v4": [args.runner, "write", "v4"],
            "write v6": [args.runner, "write", "v6"],
        }
        results = {name: [] for name in jobs}
        load_before = os.getloadavg()[0]
        for _ in range(args.rounds):
            for name, argv in jobs.items():
                results[name].append(run(argv))
        load_after = os.getloadavg()[0]

    def median(name, pick):
        return statistics.median(pick(result) for result in results[name])

    def whole(name):
        return median(name, lambda r: r[0])

    def inside(name):
        return median(name, lambda r: float(r[2]["seconds"]))

    def peak(name):
        return median(name, lambda r: r[1]) / 1024

    leaves = {"v4": 1 << 20, "v6": 1 << 16}
    print(f"{args.rounds} rounds, medians; load {load_before:.2f} at the start, {load_after:.2f} at the end")
    print(f"plan files: {sizes['v4']:,} bytes (IPv4), {sizes['v6']:,} bytes (IPv6)\n")
    print("| run | time | × floor | per leaf | peak memory | target |")
    print("|---|---|---|---|---|---|")
    for family, label in (("v4", "10.0.0.0/8 → /28"), ("v6", "2001:db8::/32 → /48")):
        floor = whole(f"floor {family}")
        read = whole(f"read {family}")
        write = inside(f"write {family}")
        per_leaf = lambda seconds: f"{seconds / leaves[family] * 1e9:.0f} ns"
        print(f"| floor `--split --json` {label} | {floor * 1000:.1f} ms | 1.00 | {per_leaf(floor)} | "
              f"{peak(f'floor {family}'):.1f} MiB | |")
        print(f"| read {label} (whole run) | {read * 1000:.1f} ms | {read / floor:.2f} | {per_leaf(read)} | "
              f"{peak(f'read {family}'):.1f} MiB | at most 4 × |")
        grew = median(f"write {family}", lambda r: int(r[2]["after"]) - int(r[2]["before"]))
        print(f"| write {label} (the writing alone) | {write * 1000:.1f} ms | {write / floor:.2f} | "
              f"{per_leaf(write)} | +{grew / 1024:.1f} MiB while writing | at most 2 × |")
    plan_bytes = median("read v4", lambda r: int(r[2]["plan_bytes"]))
    print(f"\nThe plan read holds {plan_bytes / (1 << 20):,.1f} MiB in its containers "
          f"({plan_bytes / leaves['v4']:.1f} bytes a leaf, labels' text on the heap apart).")


if __name__ == "__main__":
    main()
