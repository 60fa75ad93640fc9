#!/usr/bin/env python3
"""Compares every mode of kestrin's command line with Python's ipaddress on inputs generated from a seed.

    tests/program/oracle_test.py --kestrin build/release/bin/kestrin [--seed N]

Exits 0 when every answer agrees; otherwise prints, for each part that disagrees, the number of differing
inputs and the first few of them, and exits 1.
"""

import argparse
import ipaddress
import itertools
import json
import os
import random
import re
import subprocess
import sys
import time
from ipaddress import IPv4Address as Address
from ipaddress import IPv4Network as Network

TOP = 2**32 - 1
KESTRIN = None  # set from the command line in main()
ANY_TEXT = object()  # a field the oracle has no value for: any non-empty string passes

# The address registry, most specific first. Where ipaddress has a property for a block, the property
# decides and the network only feeds the edge cases; the rest are decided by containment.
RFC_1918 = [Network(block) for block in ("10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16")]
REGISTRY = [
    ("limited-broadcast", "RFC 919", ["255.255.255.255/32"], None),
    ("ietf-protocol", "RFC 6890", ["192.0.0.0/24"], None),
    ("documentation", "RFC 5737", ["192.0.2.0/24", "198.51.100.0/24", "203.0.113.0/24"], None),
    ("as112", "RFC 7535", ["192.31.196.0/24"], None),
    ("amt", "RFC 7450", ["192.52.193.0/24"], None),
    ("6to4-relay", "RFC 7526", ["192.88.99.0/24"], None),
    ("as112", "RFC 7534", ["192.175.48.0/24"], None),
    ("link-local", "RFC 3927", ["169.254.0.0/16"], lambda a: a.is_link_local),
    ("private", "RFC 1918", [str(n) for n in RFC_1918], lambda a: a.is_private and any(a in n for n in RFC_1918)),
    ("benchmarking", "RFC 2544", ["198.18.0.0/15"], None),
    ("shared", "RFC 6598", ["100.64.0.0/10"], None),
    ("this-network", "RFC 791", ["0.0.0.0/8"], lambda a: a.is_unspecified or a in Network("0.0.0.0/8")),
    ("loopback", "RFC 1122", ["127.0.0.0/8"], lambda a: a.is_loopback),
    ("multicast", "RFC 5771", ["224.0.0.0/4"], lambda a: a.is_multicast),
    ("reserved", "RFC 1112", ["240.0.0.0/4"], lambda a: a.is_reserved),
]

# Inputs every mode must refuse as addresses. Leading zeros and runs of blanks are left out: ipaddress and
# kestrin read them differently, and neither reading is wrong.
BAD_ADDRESSES = [
    "1.2.3", "1.2.3.4.5", "256.1.1.1", "99999999999.1.1.1", "1..2.3", "a.b.c.d", "1.2.3.-4", "+1.2.3.4",
    "0x01020304", "16909060", "１.2.3.4", "1.2.3.4/0", "1.2.3.4/33", "1.2.3.4/", "/24", "1.2.3.4/-1",
    "1.2.3.4/+8", "1.2.3.4/1x", "1.2.3.4/８", "1.2.3.4/24/1", "1.2.3.4/4294967304", "1.2.3.4/ 8",
    "1.2.3.4 /8", "1.2.3.4 255.0.255.0", "1.2.3.4 0.0.0.0", "1.2.3.4 128.0.0.1", "1.2.3.4 255.255.255.0 x",
    "1.2.3.4 255.255.255.255.0",
]


class Findings:
    SHOWN = 5

    def __init__(self):
        self.by_part = {}

    def add(self, part, given, message):
        self.by_part.setdefault(part, []).append((given, message))

    def report(self):
        for part, items in self.by_part.items():
            print(f"FAIL {part}: {len(items)} differing input(s)", file=sys.stderr)
            for given, message in items[: self.SHOWN]:
                shown = given if len(given) <= 300 else given[:300] + "..."
                print(f"  input {shown!r}\n    {message}", file=sys.stderr)
        return 1 if self.by_part else 0


def run(args, stdin=b""):
    done = subprocess.run([KESTRIN, *args], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def parse_rows(out):
    """The JSON objects of out, one a line; raises ValueError saying what is wrong."""
    if out and not out.endswith("\n"):
        raise ValueError("the last line has no newline")
    rows = []
    for number, line in enumerate(out[:-1].split("\n") if out else [], 1):
        if not line.startswith("{") or line != line.strip():
            raise ValueError(f"line {number} is not one bare JSON object: {line[:120]!r}")
        try:
            pairs = json.loads(line, object_pairs_hook=lambda p: p)
        except ValueError as error:
            raise ValueError(f"line {number} does not parse ({error}): {line[:120]!r}") from None
        keys = [key for key, _ in pairs]
        if len(set(keys)) != len(keys):
            raise ValueError(f"line {number} repeats a key: {line[:120]!r}")
        rows.append(dict(pairs))
    return rows


def row_difference(got, want):
    """What differs between one output row and the oracle's, or None."""
    if list(got) != list(want):
        return f"keys {list(got)}, expected {list(want)}"
    for key, value in want.items():
        if value is ANY_TEXT:
            if not (isinstance(got[key], str) and got[key].strip()):
                return f"{key} = {got[key]!r}, expected a text"
        elif got[key] != value or type(got[key]) is not type(value):
            return f"{key} = {got[key]!r}, expected {value!r}"
    return None


def rows_difference(got, want):
    for index, (g, w) in enumerate(zip(got, want)):
        difference = row_difference(g, w)
        if difference:
            return f"row {index + 1}: {difference}"
    if len(got) != len(want):
        return f"{len(got)} rows, expected {len(want)}"
    return None


def check_answer(findings, part, given, args, want_rows, stdin=b"", want_status=0, want_errors=(), inputs=None):
    """Runs kestrin once and compares status, every JSON row and the stderr lines with the oracle's; with
    inputs (one a row), a differing row is reported under its input. Returns the rows (None if unparsable)."""
    status, out, err = run(args, stdin)
    problems = []
    if status != want_status:
        problems.append(f"status {status}, expected {want_status}")
    got_errors, want_errors = err.splitlines(), list(want_errors)
    if got_errors != want_errors:
        at = next(i for i, (g, w) in enumerate(itertools.zip_longest(got_errors, want_errors)) if g != w)
        got_line, want_line = (lines[at] if at < len(lines) else "nothing" for lines in (got_errors, want_errors))
        problems.append(f"stderr line {at + 1}: {got_line!r}, expected {want_line!r}")
    rows = None
    try:
        rows = parse_rows(out)
    except ValueError as error:
        problems.append(str(error))
    if rows is not None and inputs is not None:
        for text, got, want in zip(inputs, rows, want_rows):
            difference = row_difference(got, want)
            if difference:
                findings.add(part, text, difference)
        if len(rows) != len(want_rows):
            problems.append(f"{len(rows)} rows, expected {len(want_rows)}")
    elif rows is not None:
        difference = rows_difference(rows, want_rows)
        if difference:
            problems.append(difference)
    if problems:
        findings.add(part, given, "; ".join(problems))
    return rows


def check_refusal(findings, part, args, quoted):
    """A usage error: status 2, nothing on stdout, one stderr line `kestrin: <reason> "<quoted>"`."""
    status, out, err = run(args)
    lines = err.splitlines()
    match = re.fullmatch(r'kestrin: \S.* "(.*)"', lines[0]) if len(lines) == 1 else None
    if status != 2 or out or not match or match.group(1) != quoted:
        findings.add(part, " ".join(args), f"status {status}, stdout {out[:80]!r}, stderr {lines[:3]}; "
                     f'expected status 2, no stdout and one line quoting "{quoted}"')


# The oracle: what ipaddress says each mode must print.


def class_number(address):
    first = int(address) >> 24
    return 1 if first < 127 else 2 if first < 192 else 3


def read_address(text):
    """The address and mask length that an ADDRESS argument names, read by ipaddress."""
    if "/" in text:
        address, length = text.split("/")
        return Address(address), int(length)
    if " " in text:
        address, mask = text.split(" ")
        return Address(address), Network(f"0.0.0.0/{mask}").prefixlen
    address = Address(text)
    return address, 8 * class_number(address)


def read_network(text):
    return Network(read_address(text), strict=False)


def host_range(network):
    if network.prefixlen >= 31:
        hosts = list(network.hosts())
        return hosts[0], hosts[-1]
    return network.network_address + 1, network.broadcast_address - 1


def address_type(address):
    for kind, rfc, blocks, test in REGISTRY:
        if test(address) if test else any(address in Network(block) for block in blocks):
            return kind, rfc
    return "public", None


def reverse_zones(network):
    n = network.prefixlen
    if n >= 25:
        labels = network.network_address.reverse_pointer.split(".")
        return [".".join([f"{labels[0]}/{n}", *labels[1:]])]
    unit = 8 if n <= 8 else 16 if n <= 16 else 24
    kept = unit // 8
    return [
        ".".join(block.network_address.reverse_pointer.split(".")[4 - kept :])
        for block in network.subnets(new_prefix=unit)
    ]


def expected_print(text):
    address, n = read_address(text)
    network = Network((address, n), strict=False)
    subnet_bits = n - 8 * class_number(address)
    supernet = subnet_bits < 0
    first, last = host_range(network)
    kind, rfc = address_type(address)
    return {
        "address": str(address),
        "mask_length": n,
        "cidr": f"{address}/{n}",
        "class": ANY_TEXT,
        "mask": str(network.netmask),
        "subnet_bits": None if supernet else subnet_bits,
        "host_bits": None if supernet else 32 - n,
        "max_subnets": None if supernet else max(2**subnet_bits - 2, 0),
        "max_hosts": None if supernet else max(network.num_addresses - 2, 0),
        "subnet": str(network.network_address),
        "broadcast": str(network.broadcast_address),
        "first_host": str(first),
        "last_host": str(last),
        "mask_kind": ANY_TEXT,
        "wildcard": str(network.hostmask),
        "addresses": network.num_addresses,
        "address_hex": f"0x{int(address):08X}",
        "mask_hex": f"0x{int(network.netmask):08X}",
        "address_int": int(address),
        "type": kind,
        "type_rfc": rfc,
        "reverse_pointer": address.reverse_pointer,
        "reverse_zones": reverse_zones(network),
        "version": 4,
        "address_full": None,
        "zone": None,
        "embedded_ipv4": None,
        "multicast_scope": None,
        "interface_mac": None,
    }


def block_row(network):
    first, last = host_range(network)
    return {"first_host": str(first), "last_host": str(last), "broadcast": str(network.broadcast_address)}


def expected_split(network, length):
    return [
        {"subnet": str(s), **block_row(s), "addresses": s.num_addresses} for s in network.subnets(new_prefix=length)
    ]


def block_length(hosts):
    """The longest prefix whose block has at least `hosts` usable addresses."""
    bits = 2
    while 2**bits - 2 < hosts:
        bits += 1
    return 32 - bits


def allocate(network, counts):
    """Largest block first (stable for equal sizes), each at the lowest free aligned address. Returns the
    placed (hosts, block) pairs and the count that found no room (None when all fit)."""
    start, end = int(network.network_address), int(network.broadcast_address) + 1
    taken, placed = [], []
    for hosts in sorted(counts, key=block_length):
        length = block_length(hosts)
        size = 2 ** (32 - length)
        # The lowest free aligned spot is the network's start or the first aligned address after a block.
        candidates = [start] + [-(-stop // size) * size for _, stop in taken]
        free = [c for c in candidates if c + size <= end and all(c + size <= s or c >= e for s, e in taken)]
        if not free:
            return placed, hosts
        spot = min(free)
        taken.append((spot, spot + size))
        placed.append((hosts, Network((spot, length))))
    return placed, None


def free_blocks(network, blocks):
    gaps, cursor = [], network.network_address
    for block in sorted(blocks):
        if block.network_address > cursor:
            gaps.append((cursor, block.network_address - 1))
        cursor = block.broadcast_address + 1 if block.broadcast_address < network.broadcast_address else None
        if cursor is None:
            break
    else:
        gaps.append((cursor, network.broadcast_address))
    return list(ipaddress.collapse_addresses(itertools.chain.from_iterable(
        ipaddress.summarize_address_range(first, last) for first, last in gaps)))


# Text mode gives the same answers as the JSON rows.


def text_difference(mode, text, rows):
    lines = text.splitlines()
    if mode == "print":
        blocks = text.rstrip("\n").split("\n\n") if text else []
        if len(blocks) != len(rows):
            return f"{len(blocks)} text blocks for {len(rows)} JSON rows"
        for block, row in zip(blocks, rows):
            tokens = set(block.replace(":", " ").split())
            wanted = [row["cidr"], row["mask"], f"{row['subnet']}/{row['mask_length']}", row["broadcast"],
                      row["first_host"], row["last_host"], row["wildcard"], str(row["addresses"]),
                      row["address_hex"], row["mask_hex"], str(row["address_int"]), row["reverse_pointer"],
                      *row["reverse_zones"]]
            missing = [w for w in wanted if w not in tokens]
            if missing or (row["type_rfc"] and row["type_rfc"] not in block):
                return f"text of {row['cidr']} lacks {missing or row['type_rfc']}"
        return None
    if mode in ("range", "aggregate"):
        want = [row["cidr"] for row in rows]
        return None if lines == want else f"text lines {lines[:4]}, JSON {want[:4]}"
    body = [line.split() for line in lines[1:]]  # split and hosts open with a heading
    if mode == "split":
        want = [[r["subnet"], r["first_host"], r["last_host"], r["broadcast"], str(r["addresses"])] for r in rows]
    else:
        want = [[str(r["hosts"]), r["subnet"], r["first_host"], r["last_host"], r["broadcast"], str(r["usable"])]
                if "hosts" in r else [body[i][0] if i < len(body) else "?", r["free"]] for i, r in enumerate(rows)]
    return None if body == want else f"text rows {body[:3]}, JSON {want[:3]}"


def check_text(findings, mode, args, rows):
    if rows is None:
        return
    flags = [a for a in args if a != "--json"]
    status, out, _ = run(flags)
    difference = text_difference(mode, out, rows)
    if difference:
        findings.add(f"{mode} text", " ".join(flags), difference)


# Inputs, generated from the seed.


def write(rng, address, n):
    """An address with mask length n, written either way an argument may give a length."""
    return rng.choice([f"{address}/{n}", f"{address} {Network((0, n)).netmask}"])


def random_address(rng):
    return Address(rng.getrandbits(32))


def print_inputs(rng):
    inputs = []
    for _ in range(6000):
        form = rng.random()
        address = random_address(rng)
        inputs.append(str(address) if form < 0.25 else write(rng, address, rng.randint(1, 32)))
    for n in range(1, 33):
        inputs += [f"0.0.0.0/{n}", f"255.255.255.255/{n}", write(rng, random_address(rng), n)]
    for _, _, blocks, _ in REGISTRY:
        for block in map(Network, blocks):
            first, last = int(block.network_address), int(block.broadcast_address)
            for value in (first - 1, first, last, last + 1, rng.randint(first, last)):
                if 0 <= value <= TOP:
                    address = Address(value)
                    inputs += [str(address), f"{address}/32", f"{address}/31", f"{address}/1",
                               write(rng, address, rng.randint(1, 32))]
    return inputs


def stdin_batch(rng, count, good, bad, last_kind, last_end):
    """Lines mixing entries from good and bad with comments, blank lines and blanks at the ends, and the
    entries the command should answer and refuse (with their line numbers)."""
    kinds = [rng.choices(["good", "bad", "skip"], [6, 2, 2])[0] for _ in range(count - 1)] + [last_kind]
    lines, answered, refused = [], [], []
    pad = lambda: rng.choice(["", "", " ", "\t", " \t "])
    for number, kind in enumerate(kinds, 1):
        if kind == "skip":
            lines.append(rng.choice(["", " ", "\t", "  \t", "#", "# 1.2.3.4", "#10.0.0.0/8 comment"]))
            continue
        entry = rng.choice(good if kind == "good" else bad)
        (answered if kind == "good" else refused).append((number, entry))
        lines.append(pad() + entry + pad())
    ends = [rng.choice(["\n", "\r\n"]) for _ in lines[:-1]] + [last_end]
    return "".join(line + end for line, end in zip(lines, ends)).encode(), answered, refused


BATCH_ENDS = [(kind, end) for kind in ("good", "bad", "skip") for end in ("", "\n", "\r\n")]


def block_set(rng, count):
    """Blocks crowded into one region so that they overlap, repeat, nest and touch."""
    region = Network((rng.getrandbits(32), rng.randint(4, 24)), strict=False)
    blocks = []
    for _ in range(count):
        roll = rng.random()
        if blocks and roll < 0.15:
            blocks.append(rng.choice(blocks))
        elif blocks and roll < 0.35 and (outer := rng.choice(blocks)).prefixlen < 32:
            inner = rng.randint(outer.prefixlen + 1, 32)
            blocks.append(Network((int(outer.network_address) + rng.randrange(outer.num_addresses), inner), strict=False))
        elif blocks and roll < 0.55:
            near = rng.choice(blocks)
            step = near.num_addresses * rng.choice([-1, 1])
            if 0 <= int(near.network_address) + step <= TOP:
                blocks.append(Network((int(near.network_address) + step, near.prefixlen)))
        else:
            length = rng.randint(region.prefixlen, 32)
            spot = int(region.network_address) + rng.randrange(region.num_addresses)
            blocks.append(Network((spot, length), strict=False))
    return blocks


def block_text(rng, block):
    return str(block.network_address) if block.prefixlen == 32 and rng.random() < 0.5 else str(block)


def host_counts(rng, network):
    """Counts that fill a random share of the network, sometimes exactly, sometimes one too many."""
    room_bits = 32 - network.prefixlen
    if rng.random() < 0.3 and room_bits >= 2:
        # Split the network like a buddy allocator, so that the blocks fill it exactly.
        pieces, done = [room_bits], []
        while pieces and len(pieces) + len(done) < 10:
            bits = pieces.pop(rng.randrange(len(pieces)))
            if bits > 2 and rng.random() < 0.7:
                pieces += [bits - 1, bits - 1]
            else:
                done.append(bits)
        sizes = done + pieces
        counts = [rng.randint(1 if b == 2 else 2 ** (b - 1) - 1, 2**b - 2) for b in sizes]
        if rng.random() < 0.5:
            counts.insert(rng.randrange(len(counts) + 1), rng.randint(1, 6))
        rng.shuffle(counts)
        return counts
    target = rng.uniform(0.2, 1.4) * 2**room_bits
    counts, total = [], 0
    while total < target and len(counts) < 12:
        bits = rng.randint(2, max(2, min(room_bits, rng.choice([4, 8, 16, 32]))))
        counts.append(rng.randint(1 if bits == 2 else 2 ** (bits - 1) - 1, 2**bits - 2))
        total += 2**bits
    return counts


# The parts of the test, one a mode.


def check_print(findings, rng):
    inputs = print_inputs(rng)
    wanted = [expected_print(text) for text in inputs]
    stdin = "".join(text + "\n" for text in inputs).encode()
    rows = check_answer(findings, "print stdin", f"{len(inputs)} generated addresses", ["--print", "--json", "-"],
                        wanted, stdin, inputs=inputs)
    if rows:
        check_labels(findings, inputs, rows)
    sample = rng.sample(inputs, 300)
    args = ["--print", "--json", *sample]
    argv_rows = check_answer(findings, "print arguments", f"{len(sample)} arguments", args,
                             [expected_print(t) for t in sample], inputs=sample)
    check_text(findings, "print", args, argv_rows)

    for text in BAD_ADDRESSES:
        check_refusal(findings, "print refusal", ["--print", "--json", "1.2.3.4", text, "5.6.7.8"], text)
    good = inputs[:400]
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 60) if kind != "skip" else 1, good,
                                               BAD_ADDRESSES, kind, end)
        check_answer(findings, "print stdin errors", stdin.decode(), ["--print", "--json", "-"],
                     [expected_print(t) for _, t in answered], stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: 无效的地址 "{t}"' for n, t in refused])


def check_labels(findings, inputs, rows):
    """class and mask_kind have no oracle: check that each is a function of what it describes."""
    class_of, kind_of = {}, {}
    for text, row in zip(inputs, rows):
        address, n = read_address(text)
        number = class_number(address)
        # 127 (loopback) and 224 and up may have labels of their own, but no label spans two class numbers.
        class_of.setdefault(int(address) >> 24, set()).add(row["class"])
        class_of.setdefault(("class", row["class"]), set()).add(number)
        bits = n - 8 * number
        field = (int(address) >> (32 - n)) & ((1 << bits) - 1) if bits > 0 else None
        key = ("supernet" if bits < 0 else "none" if bits == 0 else "zeros" if field == 0
               else "ones" if field == (1 << bits) - 1 else "mixed")
        kind_of.setdefault(key, set()).add(row["mask_kind"])
    for key, labels in class_of.items():
        if len(labels) != 1:
            findings.add("print class", str(key), f"one first octet or class label maps to {sorted(map(str, labels))}")
    for key, labels in kind_of.items():
        if len(labels) != 1:
            findings.add("print mask_kind", key, f"subnet fields of one kind get labels {sorted(labels)}")
    distinct = [next(iter(kind_of[k])) for k in ("supernet", "zeros", "ones", "mixed") if k in kind_of]
    if len(set(distinct)) != len(distinct):
        findings.add("print mask_kind", "supernet/zeros/ones/mixed", f"labels not distinct: {distinct}")


def check_split(findings, rng):
    cases = []
    for _ in range(120):
        address, n = random_address(rng), rng.randint(1, 32)
        text = str(address) if rng.random() < 0.2 else write(rng, address, n)
        length = read_address(text)[1]
        cases.append((text, rng.randint(length, min(32, length + 7))))
    cases += [("10.1.2.3/24", 24), ("10.1.2.3/24", 32), ("10.1.2.3/27", 31), ("0.0.0.0/1", 8),
              ("255.255.255.255/32", 32), ("128.0.0.0/1", 2), ("172.16.5.4", 24), ("192.168.1.1", 30)]
    for index, (text, length) in enumerate(cases):
        args = ["--split", str(length), "--json", text]
        rows = check_answer(findings, "split", " ".join(args), args, expected_split(read_network(text), length))
        if index % 6 == 0:
            check_text(findings, "split", args, rows)
    for length, network in [("0", "10.0.0.0/8"), ("33", "10.0.0.0/8"), ("7", "10.0.0.0/8"), ("7", "10.1.2.3"),
                            ("x", "10.0.0.0/8"), ("", "10.0.0.0/8"), ("-1", "10.0.0.0/8")]:
        check_refusal(findings, "split refusal", ["--split", length, network], length)
    check_refusal(findings, "split refusal", ["--split", "24", "10.0.0.0/33"], "10.0.0.0/33")
    check_big_split(findings)


def check_big_split(findings):
    """A million rows, streamed: checked by count and by the first and last rows. Every line must still parse
    as one object; lines are parsed a chunk at a time as one JSON array, which keeps that cheap."""
    network, length = Network("10.0.0.0/8"), 28
    args = ["--split", str(length), "--json", str(network)]
    count, first, last, problems = 0, None, None, []
    with subprocess.Popen([KESTRIN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE) as process:
        while chunk := process.stdout.readlines(1 << 20):
            try:
                rows = json.loads(b"[" + b",".join(chunk) + b"]")
                if len(rows) != len(chunk) or not all(type(row) is dict for row in rows):
                    raise ValueError("a line holds other than one object")
                if not chunk[-1].endswith(b"}\n"):
                    raise ValueError(f"line {count + len(chunk)} does not end with a newline")
            except ValueError as error:
                problems.append(f"near row {count + 1}: {error}")
                break
            first = first or rows[0]
            last, count = rows[-1], count + len(rows)
        process.stdout.read()
        err = process.stderr.read().decode()
        status = process.wait()
    first_block = next(network.subnets(new_prefix=length))
    last_block = Network((int(network.broadcast_address) + 1 - 2 ** (32 - length), length))
    want = [{"subnet": str(b), **block_row(b), "addresses": b.num_addresses} for b in (first_block, last_block)]
    if status != 0 or err:
        problems.append(f"status {status}, stderr {err[:200]!r}")
    if not problems and count != 2 ** (length - network.prefixlen):
        problems.append(f"{count} rows, expected {2 ** (length - network.prefixlen)}")
    elif not problems and rows_difference([first, last], want):
        problems.append(f"first and last rows: {rows_difference([first, last], want)}")
    if problems:
        findings.add("split streamed", " ".join(args), "; ".join(problems))


def check_hosts(findings, rng):
    cases = []
    for _ in range(170):
        n = rng.choice([rng.randint(8, 30), rng.randint(20, 30), rng.randint(1, 32)])
        text = write(rng, random_address(rng), n)
        cases.append((text, host_counts(rng, read_network(text))))
    cases += [("10.0.0.0/24", [1]), ("10.0.0.0/24", [2]), ("10.0.0.0/24", [3]), ("10.0.0.0/24", [6]),
              ("10.0.0.0/24", [7]), ("10.0.0.0/24", [254]), ("10.0.0.0/24", [255]), ("10.0.0.0/24", [126, 126, 1]),
              ("10.0.0.0/24", [20, 30, 20, 1, 200]), ("10.0.0.0/24", [1, 62, 2, 30, 1]), ("10.0.0.0/30", [2]),
              ("10.0.0.0/31", [1]), ("10.0.0.0/32", [1]), ("0.0.0.0/1", [2147483646]), ("0.0.0.0/1", [2147483647]),
              ("1.0.0.0/8", [4294967294]), ("172.16.5.4", [1000, 1000, 5])]
    for index, (text, counts) in enumerate(cases):
        args = ["--hosts", ",".join(map(str, counts)), "--json", text]
        rows = check_hosts_case(findings, " ".join(args), args, read_network(text), counts)
        if index % 6 == 0:
            check_text(findings, "hosts", args, rows)
    for counts in ["0", "x", "", "1,,2", "1,", ",1", "-1", "1.5", " 1", "+1", "4294967295", "2,x"]:
        quoted = next((c for c in counts.split(",") if not c.isdigit() or int(c) < 1 or int(c) > TOP - 1), counts)
        check_refusal(findings, "hosts refusal", ["--hosts", counts, "10.0.0.0/24"], quoted)
    check_refusal(findings, "hosts refusal", ["--hosts", "2", "10.0.0.0/33"], "10.0.0.0/33")


def check_hosts_case(findings, given, args, network, counts):
    placed, failing = allocate(network, counts)
    fits = sum(2 ** (32 - block_length(h)) for h in counts) <= network.num_addresses
    if fits != (failing is None):
        findings.add("hosts oracle", given, f"own allocator and size sum disagree (failing {failing})")
    if failing is not None:
        check_answer(findings, "hosts", given, args, [], want_status=1,
                     want_errors=[f'kestrin: 网络 {network} 中放不下主机数 "{failing}"'])
        return None
    want = [{"hosts": h, "subnet": str(b), **block_row(b), "usable": b.num_addresses - 2} for h, b in placed]
    want += [{"free": str(b)} for b in free_blocks(network, [b for _, b in placed])]
    rows = check_answer(findings, "hosts", given, args, want)
    if rows:
        check_plan_properties(findings, given, network, counts, rows)
    return rows


def check_plan_properties(findings, given, network, counts, rows):
    """The plan's rules checked on kestrin's rows directly, so a fault reads as the rule it breaks."""
    plan = [r for r in rows if "hosts" in r]
    try:
        blocks = [Network(r["subnet"]) for r in plan]  # strict: a block with host bits set is unaligned
    except ValueError as error:
        findings.add("hosts rules", given, f"unaligned block: {error}")
        return
    problems = []
    for row, block in zip(plan, blocks):
        bits = 32 - block.prefixlen
        if not (2**bits - 2 >= row["hosts"] and (bits == 2 or 2 ** (bits - 1) - 2 < row["hosts"])):
            problems.append(f"{block} is not the smallest block for {row['hosts']} hosts")
        if not block.subnet_of(network):
            problems.append(f"{block} lies outside {network}")
    ordered = sorted(blocks)
    problems += [f"{a} overlaps {b}" for a, b in zip(ordered, ordered[1:]) if a.overlaps(b)]
    if [r["hosts"] for r in plan] != sorted(counts, key=block_length):
        problems.append(f"allocation order {[r['hosts'] for r in plan]} is not largest first in given order")
    if problems:
        findings.add("hosts rules", given, "; ".join(problems[:3]))


def check_range(findings, rng):
    cases = [(0, 0), (0, TOP), (TOP, TOP), (1, TOP - 1), (2**31 - 1, 2**31), (0, 2**31 - 1)]
    for _ in range(180):
        first = rng.getrandbits(32)
        cases.append((first, min(TOP, first + rng.randrange(2 ** rng.randint(0, 32)))))
    for index, (first, last) in enumerate(cases):
        a, b = Address(first), Address(last)
        args = ["--range", "--json", str(a), str(b)]
        want = [{"cidr": str(n)} for n in ipaddress.summarize_address_range(a, b)]
        rows = check_answer(findings, "range", f"{a} {b}", args, want)
        if index % 6 == 0:
            check_text(findings, "range", args, rows)
    first = rng.getrandbits(32) | 1
    for args, quoted in [((str(Address(first)), str(Address(first - 1))), str(Address(first))),
                         (("1.2.3.4", "1.2.3"), "1.2.3"), (("1.2.3.4/32", "1.2.3.5"), "1.2.3.4/32")]:
        check_refusal(findings, "range refusal", ["--range", *args], quoted)


def check_aggregate(findings, rng):
    for index in range(140):
        blocks = block_set(rng, rng.randint(1, 40))
        args = ["--aggregate", "--json", *(block_text(rng, b) for b in blocks)]
        want = [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)]
        rows = check_answer(findings, "aggregate arguments", " ".join(args[2:]), args, want)
        if index % 6 == 0:
            check_text(findings, "aggregate", args, rows)
    spread = [Network((rng.getrandbits(32), rng.randint(8, 32)), strict=False) for _ in range(30000)]
    for blocks in [block_set(rng, rng.randint(100, 3000)) for _ in range(12)] + [spread]:
        lines = [block_text(rng, b) for b in blocks]
        stdin = "".join(line + rng.choice(["\n", "\r\n"]) for line in lines).encode()
        want = [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)]
        check_answer(findings, "aggregate stdin", f"{len(blocks)} blocks from {lines[0]}",
                     ["--aggregate", "--json", "-"], want, stdin)

    good = [block_text(rng, b) for b in block_set(rng, 200)]
    unaligned = []
    while len(unaligned) < 40:
        length = rng.randint(1, 31)
        address = random_address(rng)
        if int(address) & ((1 << (32 - length)) - 1):
            unaligned.append(f"{address}/{length}")
    bad = BAD_ADDRESSES + unaligned
    reason = {text: "无效的地址" for text in BAD_ADDRESSES} | {text: "主机位不为 0" for text in unaligned}
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 80) if kind != "skip" else 1, good, bad, kind, end)
        blocks = [read_aggregate_block(t) for _, t in answered]
        check_answer(findings, "aggregate stdin errors", stdin.decode(), ["--aggregate", "--json", "-"],
                     [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)], stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])
    for text in unaligned[:5] + BAD_ADDRESSES[:8]:
        check_refusal(findings, "aggregate refusal", ["--aggregate", "10.0.0.0/8", text, "1.2.3.4"], text)


def read_aggregate_block(text):
    return Network(text if "/" in text else f"{text}/32")


def main():
    global KESTRIN
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", required=True, help="the kestrin executable")
    parser.add_argument("--seed", type=int, default=20240611, help="seed of the generated inputs")
    arguments = parser.parse_args()
    KESTRIN = arguments.kestrin
    if not os.access(KESTRIN, os.X_OK):
        sys.exit(f"oracle_test: {KESTRIN} is not an executable")
    rng = random.Random(arguments.seed)
    findings = Findings()
    started = time.monotonic()
    for part in (check_print, check_split, check_hosts, check_range, check_aggregate):
        part(findings, rng)
    status = findings.report()
    print(f"{'FAIL' if status else 'ok'}: seed {arguments.seed}, {time.monotonic() - started:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
