#!/usr/bin/env python3
"""Reading and writing the plan file against the command line's split of the same rows, in one session.

    bench/plan/plan_file_bench.py [--kestrin PATH] [--runner PATH] [--rounds 7] [--hostile-megabytes 100]

The plans (plan_file_run.cpp makes them): 10.0.0.0/8 divided to /28, 1,048,576 leaves, and 2001:db8::/32
divided to /48, 65,536 leaves, every 16th leaf named. The floor is `kestrin --split 28 --json 10.0.0.0/8 >
/dev/null`, the same rows streamed (and `--split 48 --json 2001:db8::/32` for IPv6). Each round runs, in
turn: the floor, a read of each plan file as a whole process (what `kestrin --plan` does before it prints),
and a write of each plan to /dev/null, timed inside the process from a plan already built (building it is
not writing). Medians over the rounds, of the wall time and, for whole runs, of the processor time too,
which a busy machine disturbs less; peak memory from each child's rusage, and for the write the growth of
resident memory while it writes. The targets: reading at most 4 times the floor, writing at most 2 times.
Last, the peak memory of reading files of 100 MiB that are not plans (random bytes, white space, one name
100 MiB long, nested arrays, a long number), which must stay flat. Run by hand; it is not a test.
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
    """Runs argv with stdout to /dev/null; gives wall seconds, peak KiB, and the figures it printed.

    Spawned, not forked, so that the child's peak memory is its own and not a copy of this script's."""
    read_end, write_end = os.pipe()
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0), (os.POSIX_SPAWN_DUP2, write_end, 2),
               (os.POSIX_SPAWN_CLOSE, read_end)]
    started = time.perf_counter()
    pid = os.posix_spawn(argv[0], [str(part) for part in argv], os.environ, file_actions=actions)
    os.close(write_end)
    with os.fdopen(read_end) as said_pipe:
        said = said_pipe.read()
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - started
    return elapsed, usage.ru_maxrss, status, said, usage.ru_utime + usage.ru_stime


def measured(argv):
    elapsed, peak, status, said, processor = run(argv)
    if status != 0:
        sys.exit(f"{' '.join(map(str, argv))} failed: {said}")
    figures = dict(zip(said.split()[::2], said.split()[1::2]))
    return elapsed, peak, figures, processor


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", default=str(default_build_file("bin", "kestrin")))
    parser.add_argument("--runner", default=str(default_build_file("bench", "plan_file_run")))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--hostile-megabytes", type=int, default=100,
                        help="the size of the files that are not plans (0: none)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        files = {family: Path(folder) / f"{family}.kplan" for family in ("v4", "v6")}
        for family, path in files.items():
            measured([args.runner, "make", family, str(path)])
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
                results[name].append(measured(argv))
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
    def processor(name):
        return median(name, lambda r: r[3])

    print("| run | time | × floor | per leaf | processor time (× floor's) | peak memory | target |")
    print("|---|---|---|---|---|---|---|")
    for family, label in (("v4", "10.0.0.0/8 → /28"), ("v6", "2001:db8::/32 → /48")):
        floor = whole(f"floor {family}")
        read = whole(f"read {family}")
        write = inside(f"write {family}")
        floor_processor = processor(f"floor {family}")
        read_processor = processor(f"read {family}")
        per_leaf = lambda seconds: f"{seconds / leaves[family] * 1e9:.0f} ns"
        print(f"| floor `--split --json` {label} | {floor * 1000:.1f} ms | 1.00 | {per_leaf(floor)} | "
              f"{floor_processor * 1000:.0f} ms | {peak(f'floor {family}'):.1f} MiB | |")
        print(f"| read {label} (whole run) | {read * 1000:.1f} ms | {read / floor:.2f} | {per_leaf(read)} | "
              f"{read_processor * 1000:.0f} ms ({read_processor / floor_processor:.2f}) | "
              f"{peak(f'read {family}'):.1f} MiB | at most 4 × |")
        grew = median(f"write {family}", lambda r: int(r[2]["after"]) - int(r[2]["before"]))
        print(f"| write {label} (the writing alone) | {write * 1000:.1f} ms | {write / floor:.2f} | "
              f"{per_leaf(write)} | | +{grew / 1024:.1f} MiB while writing | at most 2 × |")
    plan_bytes = median("read v4", lambda r: int(r[2]["plan_bytes"]))
    print(f"\nThe plan read holds {plan_bytes / (1 << 20):,.1f} MiB in its containers "
          f"({plan_bytes / leaves['v4']:.1f} bytes a leaf, labels' text on the heap apart).")
    if args.hostile_megabytes:
        hostile(args.runner, args.hostile_megabytes)


def hostile(runner, megabytes):
    """Peak memory of reading files that are not plans, each `megabytes` long: all refused."""
    plan_start = b'{"kestrin_plan": 1, "roots": [{"network": "10.0.0.0/8", "blocks": [{"cidr": "10.0.0.0/8", "name": "'
    mebibyte = 1 << 20
    files = {
        "random bytes": (b"", lambda: os.urandom(mebibyte), b""),
        "white space": (b"", lambda: b" " * mebibyte, b""),
        "one long name": (plan_start, lambda: b"x" * mebibyte, b'"}]}]}'),
        "nested arrays": (b"", lambda: b"[" * mebibyte, b""),
        "a long number": (b'{"kestrin_plan": ', lambda: b"1" * mebibyte, b"}"),
    }
    print(f"\n| a {megabytes} MiB file that is not a plan | peak memory | refusal |")
    print("|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "hostile.kplan"
        for name, (start, middle, end) in files.items():
            with open(path, "wb") as out:
                out.write(start)
                for _ in range(megabytes):
                    out.write(middle())
                out.write(end)
            elapsed, peak, _, said, _ = run([runner, "read", str(path)])
            print(f"| {name} | {peak / 1024:.1f} MiB | {said.strip()} ({elapsed * 1000:.0f} ms) |")


if __name__ == "__main__":
    main()
