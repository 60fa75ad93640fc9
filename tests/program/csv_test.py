#!/usr/bin/env python3
"""Reads every --csv output of kestrin back with Python's csv module and compares it field by field with what
--json prints for the same command: the heading holds every key of the run's rows once, each record holds the
row's values, and a field is empty where JSON has null or no such key. RFC 4180: CRLF line ends, no BOM.

    tests/program/csv_test.py --kestrin build/release/bin/kestrin
"""

import argparse
import csv
import io
import json
import subprocess
import sys

LIST_RUNS = [
    (["--split", "26", "192.168.1.0/24"], b""),
    (["--split", "1", "0.0.0.0/0"], b""),
    (["--split", "66", "2001:db8::/64"], b""),
    (["--hosts", "120,50,20,2", "10.0.0.0/24"], b""),
    (["--hosts", "1000", "0.0.0.0/0"], b""),
    (["--range", "10.0.0.1", "10.0.2.77"], b""),
    (["--range", "2001:db8::1", "2001:db8::ff"], b""),
    (["--aggregate", "-", "::1"], b"10.0.0.0/25\n10.0.0.128/25\n2001:db8::/33\n2001:db8:8000::/33\n"),
    (["--overlaps", "10.0.0.0/8", "-", "2001:db8::/32"],
     b"10.1.0.0/16\n10.1.0.0/16\n2001:db8:1::/48\n192.168.0.0/24\n"),
    (["--overlaps", "10.0.0.0/24", "10.0.1.0/24"], b""),
    (["--exclude", "10.0.0.0/8,fc00::/7", "--exclude", "192.168.0.0/16", "0.0.0.0/0", "::/0"], b""),
]

PRINT_RUNS = [
    (["--print", "192.168.1.77/26", "10.0.0.1", "0.0.0.0/0", "255.255.255.255/32"], b""),
    (["--print", "-"], "\n".join([
        "2001:db8::1/64", "fe80::211:22ff:fe33:4455%eth0/64", "fe80::1%a,b", 'fe80::1%a"b', "::/0",
        "2001:0:4136:e378:8000:63bf:3fff:fdd2", "ff02::1", "::ffff:192.0.2.1", "172.16.5.4 255.255.240.0",
    ]).encode() + b"\n"),
]



def run(kestrin, args, stdin):
    done = subprocess.run([kestrin, *args], input=stdin, capture_output=True, timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def field_of(value):
    """A JSON value as its CSV field: null is empty, a list or object its compact JSON text."""
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (list, dict)):
        return json.dumps(value, ensure_ascii=False, separators=(",", ":"))
    return str(value)


def difference(kestrin, args, stdin):
    """What differs between the CSV and the JSON of one command, or None."""
    json_status, json_out, json_errors = run(kestrin, [*args, "--json"], stdin)
    csv_status, csv_out, csv_errors = run(kestrin, [*args, "--csv"], stdin)
    if (csv_status, csv_errors) != (json_status, json_errors):
        return f"status {csv_status} and {csv_errors!r}, --json {json_status} and {json_errors!r}"
    if csv_out.startswith(b"\xef\xbb\xbf"):
        return "a byte-order mark"
    text = csv_out.decode("utf-8")
    # No field here holds a line break, so every line is a record and ends in CRLF.
    lines = text.split("\n")
    if lines[-1] or not all(line.endswith("\r") for line in lines[:-1]):
        return "a record that does not end in CRLF"
    rows = [json.loads(line) for line in json_out.decode("utf-8").splitlines()]
    records = list(csv.reader(io.StringIO(text, newline="")))
    if not records:
        return "no heading"
    heading, records = records[0], records[1:]
    keys = []
    for row in rows:
        keys += [key for key in row if key not in keys]
    if len(set(heading)) != len(heading) or not set(keys) <= set(heading):
        return f"heading {heading}, keys of the rows {keys}"
    if rows and heading != keys:
        return f"heading {heading}, expected the keys in the order first met {keys}"
    if len(records) != len(rows):
        return f"{len(records)} records, {len(rows)} JSON rows"
    for number, (record, row) in enumerate(zip(records, rows), 1):
        if len(record) != len(heading):
            return f"record {number} has {len(record)} fields for {len(heading)} keys"
        for key, field in zip(heading, record):
            if field != field_of(row.get(key)):
                return f"record {number}, {key}: {field!r}, --json says {row.get(key)!r}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrin", required=True)
    options = parser.parse_args()
    runs = LIST_RUNS + PRINT_RUNS
    failures = 0
    for args, stdin in runs:
        found = difference(options.kestrin, args, stdin)
        if found:
            failures += 1
            print(f"FAIL {' '.join(args)}: {found}", file=sys.stderr)
    print(f"{len(runs)} commands compared, {failures} differing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
