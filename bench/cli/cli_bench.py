#!/usr/bin/env python3
"""Whole-run times and peak memory of kestrin's command line against sipcalc, subnetcalc and ipcalc-ng.

    bench/cli/cli_bench.py [--kestrin PATH [--kestrin OTHER]] [--runs 500] [--repeats 3] [--addresses 1000000]
                           [--split-rows 50000000] [--ipv4-only]

IPv4: (a) one address a call, with an empty C program as the floor, (b) addresses read from stdin, (c)
splitting 10.0.0.0/8, and a 16.7-million-row split for memory, (d) aggregating a million blocks. IPv6: (e)
one address a call against sipcalc and ipcalc-ng, (f) random addresses read from stdin against sipcalc given
the same addresses as arguments, a few thousand a call (its stdin cuts IPv6 lines short), (g) splitting
2001:db8::/48 against ipcalc-ng, and the endless split of 2001:db8::/32 into /96s read through a pipe until
--split-rows rows, for memory, (h) --aggregate, --overlaps and --exclude of a million blocks of both
families. Programs are run in turn, interleaved, with stdout to /dev/null; each child's time is taken around
spawn and wait and its peak resident memory from its own rusage (wait4). In (a) and (e), the times come from
--runs direct calls and the peaks from five more calls apart (see spawn_measured); a second --kestrin
(another build, say the one before a change) joins every workload in the same rounds, and the ratios to the
peers are the first build's; --ipv4-only times (a) to (d) alone, for a build from before IPv6. The table
is Markdown, ready for the README, and the report ends with one line per target. Run by hand; it is not a
test.

Needs sipcalc, subnetcalc, ipcalc-ng, and cc for the empty C program (the [bench] group of
scripts/packages.txt).
"""

import argparse
import ctypes
import datetime
import fcntl
import os
import random
import shutil
import signal
import socket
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
SIPCALC_BATCH = 5_000  # IPv6 addresses a sipcalc call, as arguments: far below the kernel's limit on them
ONE_IPV6 = "2001:db8::1/64"
FLAT_MIB = 1.0  # memory is flat when a big run's peak is within this of one call's


def spawn(argv, stdin=os.devnull):
    """Runs argv to the end with stdout to /dev/null; returns the wall time in ns."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, str(stdin), os.O_RDONLY, 0), (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]
    started = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, _ = os.wait4(pid, 0)
    elapsed = time.perf_counter_ns() - started
    check(argv, status)
    return elapsed


class Batches(list):
    """Several calls timed as one workload, one after another: their times add up, and the peak is the
    largest of theirs."""


def spawn_measured(argv, stdin=os.devnull, allowed=(0,)):
    """Like spawn, but also returns the program's peak resident memory in KiB. A Batches is run call by call."""
    if isinstance(argv, Batches):
        samples = [spawn_measured(each, stdin, allowed) for each in argv]
        return sum(ns for ns, _ in samples), max(kib for _, kib in samples)
    elapsed, status, peak = measure(argv, stdin)
    check(argv, status, allowed)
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


def measure_rows(argv, rows):
    """Runs argv with stdout to a pipe that this script reads, counting lines and keeping none, until `rows`
    have come; then closes the pipe, which ends the program (SIGPIPE). For output without end, and no file
    of it. Returns the wall time in ns, the lines read (a little over `rows`: whole reads are counted) and
    the program's peak resident memory in KiB, taken as measure() takes it."""
    read_end, write_end = os.pipe()
    try:
        fcntl.fcntl(read_end, fcntl.F_SETPIPE_SZ, 1 << 20)
    except OSError:
        pass  # the default pipe only costs more reads
    script = '"$@" </dev/null 2>/dev/null &'
    started = time.perf_counter_ns()
    shell = os.posix_spawn("/bin/sh", ["sh", "-c", script, "sh", *argv], os.environ,
                           file_actions=[(os.POSIX_SPAWN_DUP2, write_end, 1)], setsigdef=[signal.SIGPIPE])
    os.close(write_end)
    seen = 0
    buffer = bytearray(1 << 20)  # one buffer for every read: a fresh one each time made this reader the slower side
    with open(read_end, "rb", buffering=0) as pipe:
        while seen < rows:
            size = pipe.readinto(buffer)
            if not size:
                break
            seen += buffer.count(b"\n", 0, size)
    for _ in range(2):
        pid, status, usage = os.wait4(-1, 0)
        if pid != shell:
            program = status, usage
    elapsed = time.perf_counter_ns() - started
    check(argv, program[0], (0, 1, -signal.SIGPIPE))
    if seen < rows:
        raise RuntimeError(f"{' '.join(argv)} ended after {seen:,} lines")
    return elapsed, seen, program[1].ru_maxrss


def check(argv, status, allowed=(0,)):
    code = os.waitstatus_to_exitcode(status)
    if code not in allowed:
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
            out.write(ipv4_block_text(rng) + "\n")


def ipv4_block_text(rng):
    length = rng.randint(8, 32)
    a = rng.getrandbits(32) & ~((1 << (32 - length)) - 1) & 0xFFFFFFFF
    return f"{a >> 24}.{a >> 16 & 255}.{a >> 8 & 255}.{a & 255}/{length}"


def interface_id(rng):
    """Of a host on a /64: small and numbered by hand, EUI-64 from a MAC address, or random (RFC 8981)."""
    kind = rng.random()
    if kind < 0.4:
        return rng.randint(1, 0xFFFF) if rng.random() < 0.7 else rng.getrandbits(16) << 16 | rng.randint(1, 0xFFFF)
    if kind < 0.7:
        mac = rng.getrandbits(48)
        return ((mac >> 24) ^ 0x020000) << 40 | 0xFFFE << 24 | (mac & 0xFFFFFF)
    return rng.getrandbits(64)


def ipv6_address(rng, sites):
    """An address as one meets them: mostly hosts of global sites, with link-local, unique local, multicast,
    the IPv4-bearing forms and a few special addresses."""
    kind = rng.random()
    if kind < 0.65:
        subnet = rng.choice((0, 1, rng.getrandbits(4), rng.getrandbits(8), rng.getrandbits(16)))
        return (rng.choice(sites) << 16 | subnet) << 64 | interface_id(rng)
    if kind < 0.75:
        return 0xFE80 << 112 | interface_id(rng)
    if kind < 0.80:
        return (0xFD << 56 | rng.getrandbits(40) << 16 | rng.getrandbits(8)) << 64 | interface_id(rng)
    if kind < 0.85:
        if rng.random() < 0.5:  # solicited-node
            return 0xFF02 << 112 | 1 << 32 | 0xFF << 24 | rng.getrandbits(24)
        return 0xFF << 120 | rng.choice((1, 2, 5, 8, 14)) << 112 | rng.choice((1, 2, 0x101, 0x1_0003, 0xFB))
    v4 = rng.getrandbits(32)
    if kind < 0.90:
        return 0xFFFF << 32 | v4
    if kind < 0.93:
        return 0x64FF9B << 96 | v4
    if kind < 0.96:
        return (0x2002 << 32 | v4) << 80 | rng.getrandbits(16) << 64 | interface_id(rng)
    if kind < 0.98:
        return 0x20010000 << 96 | v4 << 64 | rng.getrandbits(16) << 48 | rng.getrandbits(16) << 32 | rng.getrandbits(32)
    return rng.choice((0, 1, 0x20010DB8 << 96 | rng.randint(1, 0xFFFF)))


def ipv6_text(value, rng):
    """Mostly RFC 5952's compact form, some of it in the other forms that people and programs write."""
    packed = value.to_bytes(16, "big")
    compact = socket.inet_ntop(socket.AF_INET6, packed)
    form = rng.random()
    if form < 0.75:
        return compact
    if form < 0.85:
        return packed.hex(":", 2)  # every group in four digits
    if form < 0.90:
        return compact.upper()
    if form < 0.95:
        return ":".join(f"{value >> shift & 0xFFFF:x}" for shift in range(112, -16, -16))  # no "::"
    return ":".join(group.zfill(4) if group else group for group in compact.split(":"))  # "::" and zeros


def ipv6_sites(rng, count=500):
    """/48s in 2000::/3."""
    return [1 << 45 | rng.getrandbits(45) for _ in range(count)]


def write_ipv6_addresses(path, count, rng):
    sites = ipv6_sites(rng)
    with open(path, "w") as out:
        for _ in range(count):
            out.write(f"{ipv6_text(ipv6_address(rng, sites), rng)}/{rng.randint(0, 128)}\n")


def ipv6_prefixes(rng):
    """Where an address plan's blocks lie: a few /32s of 2000::/3 and /48s of unique local space, so that
    blocks crowd into them and nest."""
    return [((1 << 29 | rng.getrandbits(29)) << 96, 32) for _ in range(12)] + \
        [((0xFD << 40 | rng.getrandbits(40)) << 80, 48) for _ in range(4)]


def ipv6_block_text(rng, prefixes):
    base, shortest = rng.choice(prefixes)
    kind = rng.random()
    if kind < 0.10:
        length = rng.randint(shortest, shortest + 7)  # the plan's big pieces
    elif kind < 0.75:
        length = rng.randint(shortest + 8, 64)  # sites and subnets
    elif kind < 0.85:
        length = rng.randint(65, 125)
    else:
        length = rng.randint(126, 128)  # links and loopbacks
    value = (base | rng.getrandbits(128 - shortest)) & ~((1 << (128 - length)) - 1)
    return f"{socket.inet_ntop(socket.AF_INET6, value.to_bytes(16, 'big'))}/{length}"


def write_mixed_blocks(path, count, rng, prefixes):
    """IPv4 and IPv6 blocks in one list, 60 % and 40 %, without host bits."""
    with open(path, "w") as out:
        for _ in range(count):
            out.write((ipv4_block_text(rng) if rng.random() < 0.6 else ipv6_block_text(rng, prefixes)) + "\n")


def output_lines(argv, stdin):
    """Runs argv once, counting its lines of output without keeping them; returns its exit status, the
    count and what it wrote to stderr."""
    with open(stdin) as source, tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(argv, stdin=source, stdout=subprocess.PIPE, stderr=errors)
        lines = 0
        while chunk := process.stdout.read(1 << 20):
            lines += chunk.count(b"\n")
        code = process.wait()
        errors.seek(0)
        return code, lines, errors.read()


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
    parser.add_argument("--runs", type=int, default=500, help="calls of each program in (a) and (e) (default 500)")
    parser.add_argument("--repeats", type=int, default=3, help="runs of each big workload (default 3)")
    parser.add_argument("--addresses", type=int, default=1_000_000,
                        help="addresses and blocks read from stdin in (b), (d), (f) and (h) (default 1000000)")
    parser.add_argument("--split-rows", type=int, default=50_000_000,
                        help="rows of the endless IPv6 split read before it is stopped (default 50000000)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generated inputs (default 1)")
    parser.add_argument("--ipv4-only", action="store_true",
                        help="the IPv4 workloads alone, so that a build from before IPv6 can be compared")
    arguments = parser.parse_args()

    builds = [str(path.resolve()) for path in arguments.kestrin or [ROOT / "build/release/bin/kestrin"]]
    kestrin = builds[0]
    sipcalc, subnetcalc, cc = shutil.which("sipcalc"), shutil.which("subnetcalc"), shutil.which("cc")
    ipcalc = shutil.which("ipcalc-ng")
    if not (all(os.access(build, os.X_OK) for build in builds) and sipcalc and subnetcalc and ipcalc and cc):
        sys.exit("needs the kestrin executable, sipcalc, subnetcalc, ipcalc-ng and cc")
    rng = random.Random(arguments.seed)
    rows = []  # workload, program, runs, median s, mean s, rate, peak MiB

    def add(workload, program, times, peaks, work=None, unit=""):
        median, mean = statistics.median(times) / 1e9, statistics.fmean(times) / 1e9
        rate = f"{work / median:,.0f} {unit}/s" if work else ""
        rows.append((workload, program, len(times), median, mean, rate, statistics.median(peaks) / 1024))
        return work / median if work else None

    def add_measured(workload, program, samples, work=None, unit=""):
        return add(workload, program, [ns for ns, _ in samples], [kib for _, kib in samples], work, unit)

    def row_of(workload, program):
        """The median time in s and the peak in MiB of a row of the table."""
        row = next(row for row in rows if row[0] == workload and row[1] == program)
        return row[3], row[6]

    targets = []  # target, kestrin's figure, the peer's, within the target

    def target(text, figure, peer, within):
        targets.append((text, figure, peer, "yes" if within else "**no**"))

    def flat(text, workloads, one_call):
        """kestrin's peaks in these workloads against its peak for one call."""
        peaks = [row_of(workload, program)[1] for workload, program in workloads]
        target(f"{text}: peak memory flat (within {FLAT_MIB:.0f} MiB of one call's)",
               f"{min(peaks):.1f} to {max(peaks):.1f} MiB", f"one call {one_call:.1f} MiB",
               max(peaks) - one_call <= FLAT_MIB)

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
        addresses6, sip_addresses6 = directory / "addresses6.txt", directory / "addresses6-head.txt"
        mixed_blocks = directory / "mixed-blocks.txt"
        write_ipv6_addresses(addresses6, arguments.addresses, rng)
        head(addresses6, sip_addresses6, sip_lines)
        prefixes = ipv6_prefixes(rng)
        write_mixed_blocks(mixed_blocks, arguments.addresses, rng, prefixes)
        # What --exclude takes out: the private and local ranges of both families and a few hundred blocks
        # of the same plan as the networks.
        excluded = ["10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10", "127.0.0.0/8",
                    "169.254.0.0/16", "fc00::/7", "fe80::/10", "::1/128"]
        excluded += [ipv4_block_text(rng) if rng.random() < 0.6 else ipv6_block_text(rng, prefixes)
                     for _ in range(300)]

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
        slow_stdin = add_measured(f"{sip_lines:,} addresses on stdin", "sipcalc -", stream["sipcalc -"], sip_lines,
                                  "addresses")
        stdin_ratio = rates[first(kestrin_stream)] / slow_stdin

        kestrin_rows = 2 ** (26 - 8)
        sipcalc_rows = count_lines([sipcalc, "-s", "26", "10.0.0.0/8"], os.devnull, b"Network\t")
        kestrin_split = each_build(["--split", "26", "--json", "10.0.0.0/8"])
        split = interleaved(kestrin_split | {"sipcalc -s 26": ([sipcalc, "-s", "26", "10.0.0.0/8"], os.devnull)},
                            arguments.repeats, spawn_measured)
        rates = {name: add_measured("split 10.0.0.0/8 into /26", name, split[name], kestrin_rows, "rows")
                 for name in kestrin_split}
        slow_split = add_measured("split 10.0.0.0/8 into /26", "sipcalc -s 26", split["sipcalc -s 26"], sipcalc_rows,
                                  "rows")
        split_ratio = rates[first(kestrin_split)] / slow_split
        # Once is enough: this row is here for its memory, which must not grow with the row count.
        for name, (argv, stdin) in each_build(["--split", "32", "--json", "0.0.0.0/8"]).items():
            add_measured("split 0.0.0.0/8 into /32", name, [spawn_measured(argv, stdin)], 2**24, "rows")

        kestrin_aggregate = each_build(["--aggregate", "-"], blocks)
        aggregate = interleaved(kestrin_aggregate, arguments.repeats, spawn_measured)
        for name in kestrin_aggregate:
            add_measured(f"aggregate {arguments.addresses:,} blocks", name, aggregate[name], arguments.addresses,
                         "blocks")

        one_v4 = "one address a call (10.0.0.1/20)"
        kestrin_call = statistics.median(calls[build_name(kestrin, builds)]) / 1e9
        target("IPv4 `--print 10.0.0.1/20`, one call: at most 1.0 x sipcalc's time",
               f"{seconds(kestrin_call)} ({kestrin_call * 1e9 / sipcalc_call:.2f} x)", seconds(sipcalc_call / 1e9),
               kestrin_call <= sipcalc_call / 1e9)
        target("IPv4 `--print --json -`: at least 10 x sipcalc's addresses a second",
               f"{stdin_ratio * slow_stdin:,.0f} a second ({stdin_ratio:.1f} x)", f"{slow_stdin:,.0f} a second",
               stdin_ratio >= 10)
        target("IPv4 `--split 26 --json 10.0.0.0/8`: at least sipcalc's rows a second",
               f"{split_ratio * slow_split:,.0f} a second ({split_ratio:.1f} x)", f"{slow_split:,.0f} a second",
               split_ratio >= 1)
        aggregate_time = row_of(f"aggregate {arguments.addresses:,} blocks", first(kestrin_aggregate))[0]
        target(f"IPv4 `--aggregate -`, {arguments.addresses:,} blocks: under 3 s", seconds(aggregate_time), "",
               aggregate_time < 3)
        one_v4_peak = row_of(one_v4, build_name(kestrin, builds))[1]
        flat("IPv4, from one address to 16.7 million rows",
             [(f"{arguments.addresses:,} addresses on stdin", first(kestrin_stream)),
              ("split 10.0.0.0/8 into /26", first(kestrin_split)),
              ("split 0.0.0.0/8 into /32", first(each_build(["--split", "32", "--json", "0.0.0.0/8"])))],
             one_v4_peak)

        if not arguments.ipv4_only:
            # (e) As (a), for IPv6; ipcalc-ng is the second peer.
            one6 = {build_name(build, builds): ([build, "--print", ONE_IPV6], os.devnull) for build in builds}
            one6 |= {
                "sipcalc": ([sipcalc, ONE_IPV6], os.devnull),
                "ipcalc-ng": ([ipcalc, ONE_IPV6], os.devnull),
                "empty C program": ([str(empty)], os.devnull),
            }
            calls6, peaks6 = interleaved(one6, arguments.runs, spawn), interleaved(one6, 5, spawn_measured)
            one_v6 = f"one address a call ({ONE_IPV6})"
            for name, samples in calls6.items():
                add(one_v6, name, samples, [kib for _, kib in peaks6[name]])
            sipcalc_call6 = statistics.median(calls6["sipcalc"])
            call6_ratios = {name: statistics.median(samples) / sipcalc_call6 for name, samples in calls6.items()}
            kestrin_call6 = statistics.median(calls6[build_name(kestrin, builds)])
            target(f"IPv6 `--print {ONE_IPV6}`, one call: at most 1.0 x sipcalc's time",
                   f"{seconds(kestrin_call6 / 1e9)} ({kestrin_call6 / sipcalc_call6:.2f} x)",
                   seconds(sipcalc_call6 / 1e9), kestrin_call6 <= sipcalc_call6)

            # (f) sipcalc reads IPv6 from stdin cut at 19 characters, so it is given the same addresses as
            # arguments, a batch a call. Every address must be answered by both before the rates are compared:
            # sipcalc's answers are counted batch by batch, kestrin's over the same addresses, and kestrin's
            # status 0 in the timed runs says that no line of the million was refused.
            sip_list = sip_addresses6.read_text().split()
            sip_batches = Batches([sipcalc, *sip_list[start:start + SIPCALC_BATCH]]
                                  for start in range(0, len(sip_list), SIPCALC_BATCH))
            sip_answers = sum(subprocess.run(batch, capture_output=True, check=True).stdout.count(b"[IPV6 INFO]")
                              for batch in sip_batches)
            kestrin_answers = count_lines([kestrin, "--print", "--json", "-"], sip_addresses6, b"{")
            if (kestrin_answers, sip_answers) != (sip_lines, sip_lines):
                sys.exit(f"of {sip_lines} IPv6 addresses, kestrin answered {kestrin_answers} and sipcalc {sip_answers}")
            sip_name = f"sipcalc, {SIPCALC_BATCH:,} arguments a call"
            kestrin_stream6 = each_build(["--print", "--json", "-"], addresses6)
            stream6 = interleaved(kestrin_stream6 | {sip_name: (sip_batches, os.devnull)}, arguments.repeats,
                                  spawn_measured)
            rates = {name: add_measured(f"{arguments.addresses:,} IPv6 addresses on stdin", name, stream6[name],
                                        arguments.addresses, "addresses") for name in kestrin_stream6}
            slow_stdin6 = add_measured(f"{sip_lines:,} IPv6 addresses as arguments", sip_name, stream6[sip_name],
                                       sip_lines, "addresses")
            stdin6_ratio = rates[first(kestrin_stream6)] / slow_stdin6
            target("IPv6 `--print --json -`: at least 10 x sipcalc's addresses a second",
                   f"{rates[first(kestrin_stream6)]:,.0f} a second ({stdin6_ratio:.1f} x)",
                   f"{slow_stdin6:,.0f} a second", stdin6_ratio >= 10)

            # (g) ipcalc-ng's rows are counted, not assumed.
            split6_rows = count_lines([kestrin, "--split", "64", "--json", "2001:db8::/48"], os.devnull, b"{")
            ipcalc_rows = count_lines([ipcalc, "-S", "64", "2001:db8::/48"], os.devnull, b"Network:\t")
            if split6_rows != 2**16:
                sys.exit(f"kestrin split 2001:db8::/48 into {split6_rows} /64s")
            kestrin_split6 = each_build(["--split", "64", "--json", "2001:db8::/48"])
            ipcalc_split = "ipcalc-ng -S 64"
            split6 = interleaved(kestrin_split6 | {ipcalc_split: ([ipcalc, "-S", "64", "2001:db8::/48"], os.devnull)},
                                 arguments.repeats, spawn_measured)
            rates = {name: add_measured("split 2001:db8::/48 into /64", name, split6[name], split6_rows, "rows")
                     for name in kestrin_split6}
            slow_split6 = add_measured("split 2001:db8::/48 into /64", ipcalc_split, split6[ipcalc_split], ipcalc_rows,
                                       "rows")
            split6_ratio = rates[first(kestrin_split6)] / slow_split6
            target("IPv6 `--split 64 --json 2001:db8::/48`: at least ipcalc-ng's rows a second",
                   f"{rates[first(kestrin_split6)]:,.0f} a second ({split6_ratio:.2f} x)",
                   f"{slow_split6:,.0f} a second ({ipcalc_rows:,} rows)", split6_ratio >= 1)
            # 2^64 rows: read until --split-rows and stopped, for its memory. The rate is also the reader's.
            endless = f"split 2001:db8::/32 into /96 (2^64 rows), stopped after {arguments.split_rows:,}"
            for name, (argv, _) in each_build(["--split", "96", "--json", "2001:db8::/32"]).items():
                elapsed, seen, peak = measure_rows(argv, arguments.split_rows)
                add(endless, name, [elapsed], [peak], seen, "rows")
            flat("IPv6, from one address to the endless split",
                 [(f"{arguments.addresses:,} IPv6 addresses on stdin", first(kestrin_stream6)),
                  ("split 2001:db8::/48 into /64", first(kestrin_split6)),
                  (endless, first(each_build(["--split", "96", "--json", "2001:db8::/32"])))],
                 row_of(one_v6, build_name(kestrin, builds))[1])

            # (h) Blocks of both families in one list. --overlaps exits with 1 when it finds any, which it does
            # here; each mode is run once first, to see that it refused no line and how much it wrote.
            list_modes = {
                "--aggregate -": ["--aggregate", "-"],
                "--overlaps -": ["--overlaps", "-"],
                f"--exclude <{len(excluded)} blocks> -": ["--exclude", ",".join(excluded), "-"],
            }
            written = {}
            for mode, mode_arguments in list_modes.items():
                code, lines, errors = output_lines([kestrin, *mode_arguments], mixed_blocks)
                if code not in ((0, 1) if mode.startswith("--overlaps") else (0,)) or errors:
                    sys.exit(f"kestrin {mode} exited with {code}: {errors[:300]!r}")
                written[mode] = lines
            commands = {f"{build_name(build, builds)} {mode}": ([build, *mode_arguments], mixed_blocks)
                        for mode, mode_arguments in list_modes.items() for build in builds}
            lists = interleaved(commands, arguments.repeats, lambda argv, stdin: spawn_measured(
                argv, stdin, (0, 1) if "--overlaps" in argv else (0,)))
            for mode in list_modes:
                workload = f"{arguments.addresses:,} blocks, 60 % IPv4 and 40 % IPv6 ({written[mode]:,} lines out)"
                for build in builds:
                    name = f"{build_name(build, builds)} {mode}"
                    add_measured(workload, name, lists[name], arguments.addresses, "blocks")
                median, peak = row_of(workload, f"{build_name(kestrin, builds)} {mode}")
                target(f"`{mode}`, {arguments.addresses:,} blocks of both families: under 3 s",
                       f"{seconds(median)}, peak {peak:.1f} MiB", "", median < 3)

    print(f"kestrin {revision()}, {datetime.date.today().isoformat()}, {os.cpu_count()} CPUs; "
          f"sipcalc {package_version('sipcalc')}, subnetcalc {package_version('subnetcalc')}, "
          f"ipcalc-ng {package_version('ipcalc-ng')}; "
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
    if not arguments.ipv4_only:
        print("One IPv6 address a call, each program's median time over sipcalc's: "
              + ", ".join(f"{name} {ratio:.2f} x" for name, ratio in call6_ratios.items()) + ".")
        print(f"kestrin reads IPv6 from stdin {stdin6_ratio:.1f} times as fast as sipcalc answers it as arguments, "
              f"and splits {split6_ratio:.2f} times as fast as ipcalc-ng (rows a second; ipcalc-ng -S 64 printed "
              f"{ipcalc_rows:,} rows).")
    print()
    print("| target | kestrin | peer | within |")
    print("| --- | --- | --- | --- |")
    for text, figure, peer, within in targets:
        print(f"| {text} | {figure} | {peer} | {within} |")


def build_name(build, builds):
    """kestrin, or kestrin and its path where several builds are measured."""
    return "kestrin" if len(builds) == 1 else f"kestrin ({build})"


def seconds(value):
    return f"{value * 1000:.2f} ms" if value < 1 else f"{value:.2f} s"


if __name__ == "__main__":
    main()
