#!/usr/bin/env python3
"""Runs the examples that the documentation prints and compares them with what the programs print.

An example is a line starting with "$ " in a fenced code block of a Markdown file, or in an .EX/.EE block of
a manual page, followed by the output it shows, up to the next "$ " line or the end of the block. The
command runs under bash with `kestrin` and `kestrin-drive` being the programs under test, in an empty
folder, without a display. In the shown output, "…" stands for any text within its line, and a line of "…"
alone for any number of lines: a long line may be shortened, never changed.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROFF_ESCAPES = [("\\-", "-"), ("\\(dq", '"'), ("\\(aq", "'"), ("\\(rs", "\\"), ("\\e", "\\"), ("\\&", ""),
                ("\\ ", " "), ("\\(em", "—"), ("\\(en", "–")]


def unroff(line):
    out = []
    i = 0
    while i < len(line):
        for escape, plain in ROFF_ESCAPES:
            if line.startswith(escape, i):
                out.append(plain)
                i += len(escape)
                break
        else:
            if line.startswith("\\\\", i):
                out.append("\\")
                i += 2
            else:
                out.append(line[i])
                i += 1
    return "".join(out)


def markdown_blocks(text):
    block = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            if block is None:
                block = (number + 1, [])
            else:
                yield block
                block = None
        elif block is not None:
            block[1].append(line)


def manual_blocks(text):
    block = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith(".EX"):
            block = (number + 1, [])
        elif line.startswith(".EE") and block is not None:
            yield block
            block = None
        elif block is not None and not line.startswith("."):
            block[1].append(unroff(line))


def examples(path):
    text = path.read_text(encoding="utf-8")
    blocks = manual_blocks(text) if path.suffix in (".in", ".1") else markdown_blocks(text)
    for first_line, lines in blocks:
        current = None
        for offset, line in enumerate(lines):
            if line.startswith("$ "):
                if current:
                    yield current
                current = (f"{path.name}:{first_line + offset}", line[2:], [])
            elif current:
                current[2].append(line)
        if current:
            yield current


def line_matches(expected, actual):
    pattern = ".*".join(re.escape(part) for part in expected.split("…"))
    return re.fullmatch(pattern, actual, re.DOTALL) is not None


def output_matches(expected, actual):
    """Expected lines against actual ones, "…" alone matching any number of lines."""
    if not expected:
        return not actual
    if expected[0] == "…":
        return any(output_matches(expected[1:], actual[i:]) for i in range(len(actual) + 1))
    return bool(actual) and line_matches(expected[0], actual[0]) and output_matches(expected[1:], actual[1:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrin", required=True)
    parser.add_argument("--drive", required=True)
    parser.add_argument("files", nargs="+", type=Path)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        bin_dir = Path(folder) / "bin"
        bin_dir.mkdir()
        (bin_dir / "kestrin").symlink_to(Path(options.kestrin).resolve())
        (bin_dir / "kestrin-drive").symlink_to(Path(options.drive).resolve())
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["PATH"] = f"{bin_dir}:{env.get('PATH', '/usr/bin:/bin')}"
        failures = []
        count = 0
        for path in options.files:
            for where, command, expected in examples(path):
                count += 1
                run = subprocess.run(["bash", "-c", command], cwd=folder, env=env, capture_output=True,
                                     text=True, timeout=60)
                actual = run.stdout.splitlines()
                # A trailing empty line in a code block is layout, not output.
                while expected and expected[-1] == "":
                    expected = expected[:-1]
                if not output_matches(expected, actual):
                    failures.append(f"{where}: $ {command}\n  shown:\n    " + "\n    ".join(expected)
                                    + "\n  printed:\n    " + "\n    ".join(actual)
                                    + (f"\n  stderr: {run.stderr.strip()}" if run.stderr.strip() else ""))
        print(f"{count} examples run")
        if count == 0:
            print("no examples found: the documentation lost them, or this test lost its way")
            return 1
        for failure in failures:
            print(failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
