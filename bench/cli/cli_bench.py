#!/usr/bin/env python3
"""Whole-run times and peak memory of kestrin's command line against sipcalc and subnetcalc.

    bench/cli/cli_bench.py [--kestrin PATH [--kestrin OTHER]] [--runs 200] [--repeats 3] [--addresses 1000000]

(a) one address a call, with an empty C program as the floor, (b) addresses read from stdin, (c) splitting
10.0.0.0/8, and a 16.7-million-row split for memory, (d) aggregating a million blocks. Programs are run in
turn, interleaved, with stdout to /dev/null; each child's time is taken around spawn and wait and its peak
resident memory from its own rusage (wait4). In (a), the times come from --runs direct calls and the peaks
from five more calls apart (see spawn_measured); a second --kestrin (another build, say the one before a
change) joins every workload in the same rounds, and the ratios to the peers are the first build's. The table is Markdown, ready for the
README. Run by hand; it is not a test.

Needs sipcalc and subnetcalc, and cc for the empty C program (the [bench] group of scripts/packages.txt).
"""

import argparse
import ctypes
import datetime
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PR_SET_CHILD_SUBREAPER = 36
SIPCALC_LINES = 50_000  # sipcalc is slow enough that a million lines would dominate the run


def spawn(argv, stdin=os.devnull):
    """Runs argv to the end with stdout to /dev/null; returns the wall time in ns."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, str(stdin), os.O_RDONLY, 0), (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    started = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, _ = os.wait4(pid, 0)
    elapsed = time.perf_counter_ns() - started
    check(argv, status)
    return elapsed


def spawn_measured(argv, stdin=os.devnull):
    """Like spawn, but also returns the program's peak resident memory in KiB."""
    elapsed, status, peak = measure(argv, stdin)
    check(argv, status)
    return elapsed, peak


def measure(argv, stdin=os.devnull, stderr=os.devnull):
    """Runs argv with stdout to /dev/null; returns the wall time in ns, the wait status and the program's
    peak resident memory in KiB.

    A child's ru_maxrss counts the memory it had before exec, and a child of posix_spawn (vfork) or fork
    starts with this script's, so each would report at least this script's peak. The program is therefore
    started from a small shell, which exits at once; as child subreaper, this script inherits the program
    and reads its own rusage with wait4. The shell adds about a millisecond to the time."""
    script = 'input=$1; errors=$2; shift 2; "$@" <"$input" >/dev/null 2>"$errors" &'
    started = time.perf_counter_ns()
    shell = os.posix_spawn("/bin/sh", ["sh", "-c", script, "sh", str(stdin), str(stderr), *argv], os.environ)
    for _ in range(2):
        pid, status, usage = os.wait4(-1, 0)
        if pid != shell:
            program = status, usage
    elapsed = time.perf_counter_ns() - started
    return elapsed, program[0], program[1].ru_maxrss


def check(argv, status):
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RuntimeError(f"{' '.join(argv)} exited with {code}")


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def interleaved(commands, rounds, run):
    """Runs every command once a round, in an order that rotates so that no program always goes first.
    commands: name -> (argv, stdin). Returns name -> [what run returned, ...]."""
    names = list(commands)
    results = {name: [] for name in names}
    for round_number in range(rounds):
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            argv, stdin = commands[name]
            results[name].append(run(argv, stdin))
    return results


def write_addresses(path, count, rng):
    with open(path, "w") as out:
        for _ in range(count):
            a = rng.getrandbits(32)
            out.write(f"{a >> 24}.{a >> 16 & 255}.{a >> 8 & 255}.{a & 255}/{rng.randint(1, 32)}\n")


def write_blocks(path, count, rng):
    with open(path, "w") as out:
        for _ in range(count):
            length = rng.randint(8, 32)
            a = rng.getrandbits(32) & ~((1 << (32 - length)) - 1) & 0xFFFFFFFF
            out.write(f"{a >> 24}.{a >> 16 & 255}.{a >> 8 & 255}.{a & 255}/{length}\n")


def head(source, target, lines):
    with open(source) as src, open(target, "w") as out:
        for _, line in zip(range(lines), src):
            out.write(line)


def count_lines(argv, stdin, prefix):
    """Lines of argv's output that start with prefix: how many answers a program really gave."""
    with open(stdin) as source:
        out = subprocess.run(argv, stdin=source, capture_output=True, check=True).stdout
    return sum(1 for line in out.splitlines() if line.startswith(prefix))


def revision():
    try:
        return subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT, capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def package_version(name):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True, text=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "(version unknown)"


def load():
    return " ".join(f"{value:.2f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", type=Path, action="append",
                        help="the program to measure (default build/release/bin/kestrin); again, another build "
                             "to time one address a call against in the same rounds")
    parser.add_argument("--runs", type=int, default=200, help="calls of each program in (a) (default 200)")
    parser.add_argument("--repeats", type=int, default=3, help="runs of each big workload (default 3)")
    parser.add_argument("--addresses", type=int, default=1_000_000,
                        help="addresses and blocks read from stdin in (b) and (d) (default 1000000)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generated inputs (default 1)")
    arguments = parser.parse_args()

    builds = [str(path.resolve()) for path in arguments.kestrin or [ROOT / "build/release/bin/kestrin"]]
    kestrin = builds[0]
    sipcalc, subnetcalc, cc = shutil.which("sipcalc"), shutil.which("subnetcalc"), shutil.which("cc")
    if not (all(os.access(build, os.X_OK) for build in builds) and sipcalc and subnetcalc and cc):
        sys.exit("needs the kestrin executable, sipcalc, subnetcalc and cc")
    rng = random.Random(arguments.seed)
    rows = []  # workload, program, runs, median s, mean s, rate, peak MiB

    def add(workload, program, times, peaks, work=None, unit=""):
        median, mean = statistics.median(times) / 1e9, statistics.fmean(times) / 1e9
        rate = f"{work / median:,.0f} {unit}/s" if work else ""
        rows.append((workload, program, len(times), median, mean, rate, statistics.median(peaks) / 1024))
        return work / median if work else None

    def add_measured(workload, program, samples, work=None, unit=""):
        return add(workload, program, [ns for ns, _ in samples], [kib for _, kib in samples], work, unit)

    become_subreaper()
    load_at_start = load()
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="kestrin-cli-bench-") as directory:
        directory = Path(directory)
        addresses, sip_addresses = directory / "addresses.txt", directory / "addresses-head.txt"
        blocks = directory / "blocks.txt"
        write_addresses(addresses, arguments.addresses, rng)
        sip_lines = min(SIPCALC_LINES, arguments.addresses)
        head(addresses, sip_addresses, sip_lines)
        write_blocks(blocks, arguments.addresses, rng)

        # (a) Mostly process start-up. subnetcalc gets -n: without it, it makes a reverse-DNS lookup,
        # which would time the resolver. The empty C program is the floor: a process that does nothing.
        empty = directory / "empty"
        (directory / "empty.c").write_text("int main(void) { return 0; }\n")
        subprocess.run([cc, "-O2", "-o", str(empty), str(directory / "empty.c")], check=True)
        one = {build_name(build, builds): ([build, "--print", "10.0.0.1/20"], os.devnull) for build in builds}
        one |= {
            "sipcalc": ([sipcalc, "10.0.0.1/20"], os.devnull),
            "subnetcalc -n": ([subnetcalc, "10.0.0.1/20", "-n"], os.devnull),
            "empty C program": ([str(empty)], os.devnull),
        }
        calls, peaks = interleaved(one, arguments.runs, spawn), interleaved(one, 5, spawn_measured)
        for name, samples in calls.items():
            add("one address a call (10.0.0.1/20)", name, samples, [kib for _, kib in peaks[name]])
        sipcalc_call = statistics.median(calls["sipcalc"])
        call_ratios = {name: statistics.median(samples) / sipcalc_call for name, samples in calls.items()}

        # (b) Both programs must answer every line, or the rates compare nothing.
        checked = min(1000, sip_lines)
        head(addresses, directory / "check.txt", checked)
        answers = (count_lines([kestrin, "--print", "--json", "-"], directory / "check.txt", b"{"),
                   count_lines([sipcalc, "-"], directory / "check.txt", b"[CIDR]"))
        if answers != (checked, checked):
            sys.exit(f"of {checked} lines, kestrin answered {answers[0]} and sipcalc {answers[1]}")
        def each_build(arguments_after, stdin=os.devnull):
            """The workload for every build, named by the build and its arguments."""
            return {f"{build_name(build, builds)} {' '.join(arguments_after)}": ([build, *arguments_after], stdin)
                    for build in builds}

        first = lambda commands: next(iter(commands))
        kestrin_stream = each_build(["--print", "--json", "-"], addresses)
        stream = interleaved(kestrin_stream | {"sipcalc -": ([sipcalc, "-"], sip_addresses)}, arguments.repeats,
                             spawn_measured)
        rates = {name: add_measured(f"{arguments.addresses:,} addresses on stdin", name, stream[name],
                                    arguments.addresses, "addresses") for name in kestrin_stream}
        slow = add_measured(f"{sip_lines:,} addresses on stdin", "sipcalc -", stream["sipcalc -"], sip_lines,
                            "addresses")
        stdin_ratio = rates[first(kestrin_stream)] / slow

        kestrin_rows = 2 ** (26 - 8)
        sipcalc_rows = count_lines([sipcalc, "-s", "26", "10.0.0.0/8"], os.devnull, b"Network\t")
        kestrin_split = each_build(["--split", "26", "--json", "10.0.0.0/8"])
        split = interleaved(kestrin_split | {"sipcalc -s 26": ([sipcalc, "-s", "26", "10.0.0.0/8"], os.devnull)},
                            arguments.repeats, spawn_measured)
        rates = {name: add_measured("split 10.0.0.0/8 into /26", name, split[name], kestrin_rows, "rows")
                 for name in kestrin_split}
        slow = add_measured("split 10.0.0.0/8 into /26", "sipcalc -s 26", split["sipcalc -s 26"], sipcalc_rows, "rows")
        split_ratio = rates[first(kestrin_split)] / slow
        # Once is enough: this row is here for its memory, which must not grow with the row count.
        for name, (argv, stdin) in each_build(["--split", "32", "--json", "0.0.0.0/8"]).items():
            add_measured("split 0.0.0.0/8 into /32", name, [spawn_measured(argv, stdin)], 2**24, "rows")

        kestrin_aggregate = each_build(["--aggregate", "-"], blocks)
        aggregate = interleaved(kestrin_aggregate, arguments.repeats, spawn_measured)
        for name in kestrin_aggregate:
            add_measured(f"aggregate {arguments.addresses:,} blocks", name, aggregate[name], arguments.addresses,
                         "blocks")

    print(f"kestrin {revision()}, {datetime.date.today().isoformat()}, {os.cpu_count()} CPUs; "
          f"sipcalc {package_version('sipcalc')}, subnetcalc {package_version('subnetcalc')}; "
          f"load average (1, 5, 15 min) {load_at_start} at start, {load()} at end; "
          f"{time.monotonic() - started:.0f} s in all")
    print()
    print("| workload | program | runs | median | mean | rate | peak RSS |")
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: |")
    for workload, program, runs, median, mean, rate, mib in rows:
        print(f"| {workload} | `{program}` | {runs} | {seconds(median)} | {seconds(mean)} | {rate} | {mib:.1f} MiB |")
    print()
    print("One address a call, each program's median time over sipcalc's: "
          + ", ".join(f"{name} {ratio:.2f} x" for name, ratio in call_ratios.items()) + ".")
    print(f"kestrin reads stdin {stdin_ratio:.1f} times as fast as sipcalc and splits {split_ratio:.1f} times as fast "
          f"(rows a second; sipcalc -s 26 printed {sipcalc_rows:,} rows).")


def build_name(build, builds):
    """kestrin, or kestrin and its path where several builds are measured."""
    return "kestrin" if len(builds) == 1 else f"kestrin ({build})"


def seconds(value):
    return f"{value * 1000:.2f} ms" if value < 1 else f"{value:.2f} s"


if __name__ == "__main__":
    main()
