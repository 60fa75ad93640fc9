#!/usr/bin/env python3
"""Peak memory of kestrin reading standard input that holds a line of any length, or very many lines.

    bench/cli/flat_memory.py [--kestrin PATH] [--gigabytes 1] [--lines 10000000]

Feeds `kestrin --print --json -` through a named pipe, so that no input is held in a file: (a) one line of
--gigabytes GiB of "a" without a line break, (b) the same line with a line break and an address after it,
(c) --lines lines of addresses. Prints each run's time, status, peak resident memory (from the program's own
rusage, as cli_bench.py takes it) and what it wrote to standard error. Memory must not grow with the input.
Run by hand; it is not a test.
"""

import argparse
import os
import sys
import tempfile
import threading
import time
from pathlib import Path

from cli_bench import ROOT, become_subreaper, measure

CHUNK = 1 << 20


def feed(fifo, chunks):
    """Writes what chunks yields into the named pipe, from a thread of its own."""

    def write():
        with open(fifo, "wb") as pipe:
            for chunk in chunks:
                pipe.write(chunk)

    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    return thread


def long_line(size, then=b""):
    block = b"a" * CHUNK
    for _ in range(size // CHUNK):
        yield block
    yield b"a" * (size % CHUNK) + then


def many_lines(count):
    line = b"10.1.2.3/24\n"
    per_chunk = CHUNK // len(line)
    for start in range(0, count, per_chunk):
        yield line * min(per_chunk, count - start)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", type=Path, default=ROOT / "build/release/bin/kestrin")
    parser.add_argument("--gigabytes", type=float, default=1.0, help="length of the long line in GiB (default 1)")
    parser.add_argument("--lines", type=int, default=10_000_000, help="lines of (c) (default 10,000,000)")
    arguments = parser.parse_args()
    kestrin = str(arguments.kestrin.resolve())
    size = int(arguments.gigabytes * (1 << 30))
    become_subreaper()
    cases = [
        (f"one line of {size:,} bytes, no line break", lambda: long_line(size)),
        (f"one line of {size:,} bytes, then an address", lambda: long_line(size, b"\n10.0.0.1\n")),
        (f"{arguments.lines:,} lines of addresses", lambda: many_lines(arguments.lines)),
    ]
    with tempfile.TemporaryDirectory(prefix="kestrin-flat-memory-") as directory:
        fifo = Path(directory) / "input"
        errors = Path(directory) / "errors"
        for name, chunks in cases:
            os.mkfifo(fifo)
            writer = feed(fifo, chunks())
            started = time.monotonic()
            _, status, peak = measure([kestrin, "--print", "--json", "-"], fifo, errors)
            elapsed = time.monotonic() - started
            status = os.waitstatus_to_exitcode(status)
            writer.join()
            os.unlink(fifo)
            stderr = errors.read_bytes()
            shown = stderr[:300].decode("utf-8", "replace").rstrip("\n")
            print(f"{name}: {elapsed:.1f} s, status {status}, peak RSS {peak / 1024:.1f} MiB, "
                  f"{len(stderr):,} bytes on stderr: {shown}")


if __name__ == "__main__":
    sys.exit(main())
